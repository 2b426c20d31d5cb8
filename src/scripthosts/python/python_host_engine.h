// The host engine of the "Python" language: each run gets fresh globals (constants, then the
// parameters), runs on the caller's thread under the GIL and reads the parameters back.
#pragma once

#include "scripthosts/python/python_api.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/scriptengines/managed/script_host_contract.h"

namespace quillon::python {

class TPythonRun;

class TPythonConstantList final : public IQLScriptConstantList {
 public:
  void Add(const std::string& name, const TVariant& value) override { FItems.emplace_back(name, value); }
  const std::vector<std::pair<std::string, TVariant>>& Items() const { return FItems; }

 private:
  std::vector<std::pair<std::string, TVariant>> FItems;
};

class TIronPythonHost final : public IQLScriptEngine {
 public:
  static constexpr const char* kTypeName = "Quillon.DLRHost.IronPythonHost";

  // The interpreter must have started.
  TIronPythonHost();
  ~TIronPythonHost() override;

  // Raises with the script's error text (its traceback) when the script raised, was stopped or
  // left with a non-zero exit code; answers false when a parameter does not come back.
  bool Execute(const std::string& script, const std::shared_ptr<IQLScriptParamCollection>& params,
               const std::shared_ptr<IQLScriptCallback>& callback,
               const std::shared_ptr<TScriptTerminateEvent>& terminate) override;
  std::shared_ptr<IQLScriptConstantList> GetConstants() override { return FConstants; }
  void SetLibraryFolder(const std::string& folder) override;

 private:
  // GIL held. False with the reason in failure.
  bool Run(const std::string& script, IQLScriptParamCollection& params, TPythonRun& run, std::string& failure);
  // A new dict with the builtins, "__name__" and the constants; null with a Python error set.
  PyObject* NewGlobals();

  std::shared_ptr<TPythonConstantList> FConstants;
  // The constants as Python values, made at the first run.
  PyObject* FConstantValues = nullptr;
};

}  // namespace quillon::python
