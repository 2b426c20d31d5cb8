// The program run of a package action whose custom code is an object (the COM and .NET kinds):
// the object names the program, its folder and command line and judges the exit code; the
// action runs the program and hands the object its output, line by line as it comes with live
// capture, else collected into one text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/string_list.h"

namespace quillon {

class ICustomActionExecuteContext;
class ICustomExecuteAction;
class IProcess;
class TKWBaseUserAction;
class TStepSecretScope;

// Where the kinds differ.
struct TObjectProgramSettings {
  // BeforeExecute's starting LiveCapture; holds the object's choice after a run.
  bool LiveCapture = false;
  // The action's run-as-user settings reach the process.
  bool RunAsUser = false;
  // The code page of the program's output; 1 leaves the process's own.
  uint32_t CodePage = 1;
  // A program the action does not wait for cannot be terminated through the action.
  bool NoTerminateWithoutWait = false;
  // A failure reading collected output logs "Error reading output : …" and becomes the exit
  // code -9999 instead of failing the run.
  bool ReadFailureAsExitCode = false;
  // Collected output reaches OnStdOut even when there is none.
  bool PassEmptyOutput = true;
};

class TObjectProgramRun {
 public:
  using TProcessFactory = std::function<std::shared_ptr<IProcess>()>;

  // Runs the program the object prepares: false where the object stops the run, else the
  // answer of OnSuccess or OnFailure. The action receives the reader threads' batches and
  // passes them to Forward.
  bool Run(TKWBaseUserAction& action, const TProcessFactory& newProcess,
           const std::shared_ptr<ICustomActionExecuteContext>& context,
           const std::shared_ptr<ICustomExecuteAction>& object, TObjectProgramSettings& settings);

  // A batch of up to 8 lines from a reader thread: each line to the object while a run with
  // live capture holds it, one reader at a time; else collected.
  void Forward(const std::string& batch, bool errorStream);

  // Lets go of the object and the context (a reload of the definition).
  void Release();

 private:
  // The exit code; collected output goes to OnStdOut here.
  int32_t Execute(TKWBaseUserAction& action, IProcess& process,
                  const std::shared_ptr<ICustomActionExecuteContext>& context,
                  const std::shared_ptr<ICustomExecuteAction>& object, const TObjectProgramSettings& settings);

  // Guards all below: the reader threads reach them.
  std::mutex lock_;
  std::shared_ptr<ICustomExecuteAction> object_;
  std::shared_ptr<ICustomActionExecuteContext> context_;
  // The step that runs the program: the object's output calls run in it.
  TStepSecretScope* step_ = nullptr;
  bool liveCapture_ = false;
  TStringList output_;
};

}  // namespace quillon
