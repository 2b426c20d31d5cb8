// The library's one export: makes the Python host engine for the managed engine of the same
// contract version.
#include "scripthosts/python/python_api.h"

#include <exception>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/scriptengines/managed/script_host_contract.h"
#include "scripthosts/python/python_host_engine.h"
#include "scripthosts/python/python_runtime.h"

extern "C" __attribute__((visibility("default"))) int32_t QLCreateScriptHostEngine(
    int32_t contractVersion, const char* typeName, std::shared_ptr<quillon::IQLScriptEngine>* engine,
    std::string* error) {
  using namespace quillon;
  if (contractVersion != kScriptHostContractVersion || !typeName || !engine) return hrOutOfSync;
  if (!SameText(typeName, python::TIronPythonHost::kTypeName)) return hrOutOfSync;
  try {
    python::EnsurePythonStarted();
    *engine = std::make_shared<python::TIronPythonHost>();
    return hrCreated;
  } catch (const std::exception& failure) {
    if (error) *error = ExceptionMessage(failure);
  }
  return hrFailed;
}
