/*
 * Supplies the managed engine with a PowerShell host and the editor with a line naming a script's
 * parameters. The constructor makes the host at once through Initialize, so a missing library or a
 * failing host throws there and no engine object comes to exist.
 */
#include "core/scriptengines/managed/powershell_script_engine.h"

#include "core/actions/action_script_interfaces.h"
#include "core/base/exception.h"
#include "core/scriptengines/managed/script_host_loader.h"

namespace quillon {
namespace {

constexpr const char* kNotInstalled = "Microsoft PowerShell is not installed or is not accessible.";
constexpr const char* kNoHost = "No PowerShell host is available on this platform.";

}  // namespace

TKWPowerShellScriptEngine::TKWPowerShellScriptEngine(TKWScriptEngineClassRef engineClass)
    : TKWManagedScriptEngine(std::move(engineClass)) {
  Initialize();
}

std::string TKWPowerShellScriptEngine::GetScriptHeader(const std::string&,
                                                       const std::shared_ptr<IKWActionScriptParams>& params, bool) {
  // The editor shows this line above the script; it is not meant to run.
  std::string text;
  const int32_t count = params ? params->GetCount() : 0;
  // Parameters Result and Action give "Parameters : $Result, $Action"; without parameters the line
  // is empty.
  for (int32_t i = 0; i < count; ++i) text += (i == 0 ? "Parameters : $" : ", $") + params->GetParam(i)->GetName();
  return text;
}

std::shared_ptr<IQLScriptEngine> TKWPowerShellScriptEngine::CreateScriptEngine() {
  std::string error;
  auto library = TScriptHostLoader::Open(kHostLibrary, error);
  // The loader's own reason in error is not shown; the fixed text stands in for it.
  if (!library) throw Exception(std::string(kNotInstalled) + "\n" + kNoHost);
  std::shared_ptr<IQLScriptEngine> engine;
  try {
    engine = library->CreateEngine(kHostType);
  } catch (const std::exception& failure) {
    throw Exception(std::string(kNotInstalled) + "\n" + ExceptionMessage(failure));
  }
  // Covers a library that answers without an engine and without throwing.
  if (!engine) throw Exception("QLPSHost and the interface definitions are out of sync!");
  return engine;
}

}  // namespace quillon
