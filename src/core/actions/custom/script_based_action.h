// The package-defined action whose custom code is the definition's named scripts: each runs on
// an engine borrowed for the definition's language, with the definition's and the package's
// common scripts in front. The base type decides which scripts run: one script for a standard
// or decision type, the program, folder, environment and command line for an execute-program
// type, the items and each pass's value for an iterator type.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/custom/base_user_action.h"
#include "core/base/variant.h"
#include "core/process/process_interfaces.h"

namespace quillon {

class IKWActionScriptEngine;
class IKWUserScriptDef;
class TStepSecretScope;

class TKWScriptBasedAction : public TKWBaseUserAction,
                             public IActionRenameVariableReferences,
                             public IStdIOCallback {
  QUILLON_ACTION(TKWScriptBasedAction, TKWBaseUserAction)

 public:
  TKWScriptBasedAction();

  // Runs the optional "OnRenameVariables" script; the renames are not handed to it.
  void RenameVariableReference(const TStringList& lines) override;
  // Also interrupts the script that is running.
  void TerminateAction() override;

  // Output lines of a live-captured program, on the process's reader threads.
  bool RequiresSync() override { return false; }
  void OnStdOutData(IProcess& process, const std::string& text) override;
  void OnStdErrData(IProcess& process, const std::string& text) override;

  // A script parameter to set before a run: the script sets it only when it declares it.
  using TScriptParam = std::pair<std::string, TVariant>;

 protected:
  void ActionDefLoaded(IKWUserActionDef& definition) override;
  bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) override;
  void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  // The process an execute-program type's program runs in.
  virtual std::shared_ptr<IProcess> NewProgramProcess() { return CreateProcess(); }

 private:
  // An empty result is a script that set none: it keeps the true it started with.
  static bool ResultIsTrue(const TVariant& result) { return result.IsEmpty() || result.ToBoolean(); }
  // Runs one script of the definition; false when it is blank, could not run or failed.
  // result starts as true, so a script that sets none succeeds.
  bool RunScript(const std::shared_ptr<IKWUserScriptDef>& script, bool keepEngine, TVariant& result,
                 const std::shared_ptr<IInterface>& context);
  // The definition's script of that name on a copy the run may fill: a missing script raises
  // name + " Script not found!" when it must exist, else the answer is false. Parameters the
  // script declares are set first; after the run, `params` hold what the script left in them.
  bool RunEvent(const std::string& name, const std::shared_ptr<IInterface>& context, bool mustExist,
                TVariant& result, std::vector<TScriptParam> params = {}, bool keepEngine = true);
  std::shared_ptr<IKWUserScriptDef> DefinedScript(const std::string& name);

  bool RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context);
  // Steps of the program run that may raise (they reach the base's error log).
  bool PrepareProgram(const std::shared_ptr<ICustomActionExecuteContext>& context, IProcess& process);
  bool RunAndInterpret(const std::shared_ptr<ICustomActionExecuteContext>& context, IProcess& process);
  void ForwardLines(const std::string& text, bool errorStream);

  bool RunIteratorPass(const std::shared_ptr<ICustomActionExecuteContext>& context);

  std::string actionCommonScript_;
  std::string globalCommonScript_;
  std::string scriptLanguage_;
  uint32_t codePage_ = 1;
  std::string exePath_;
  std::string startDir_;
  bool liveCapture_ = false;

  // The engine of the script now running, which a terminate from another thread interrupts.
  std::mutex engineLock_;
  std::shared_ptr<IKWActionScriptEngine> currentEngine_;

  // Set for a live-captured run; the reader threads run the output scripts one at a time, in
  // the step that runs the program, so what they store after reading a secret is marked.
  std::mutex outputLock_;
  std::shared_ptr<IInterface> liveContext_;
  TStepSecretScope* liveStep_ = nullptr;
};

// Registers the class and puts it in the implementation table for the script kinds.
void RegisterScriptBasedAction();

}  // namespace quillon
