// The package-defined action whose custom code is an object the definition names by ProgID:
// each run and each validation makes a fresh object through the class registry, asks it for
// the interface of the type's base and calls it with a context bound to the action. For a
// program type the object names the program and judges the run; the action runs it.
#pragma once

#include <memory>
#include <string>

#include "core/actions/custom/base_user_action.h"
#include "core/actions/custom/object_program_run.h"
#include "core/actions/custom/running_object.h"
#include "core/process/process_interfaces.h"

namespace quillon {

class ICustomAction;
class ICustomExecuteAction;

class TKWComBasedAction : public TKWBaseUserAction, public IStdIOCallback {
  QUILLON_ACTION(TKWComBasedAction, TKWBaseUserAction)

 public:
  TKWComBasedAction();
  ~TKWComBasedAction() override;

  // Also tells a standard object that can be terminated to stop.
  void TerminateAction() override;
  void ReloadFromActionDef() override;

  // Output lines on the process's reader threads: to the object as they come with live capture,
  // else collected for one OnStdOut.
  bool RequiresSync() override { return false; }
  void OnStdOutData(IProcess& process, const std::string& text) override;
  void OnStdErrData(IProcess& process, const std::string& text) override;

 protected:
  void ActionDefLoaded(IKWUserActionDef& definition) override;
  bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) override;
  void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>&) override {}
  void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>&) override {}
  // The process a program type's program runs in.
  virtual std::shared_ptr<IProcess> NewProgramProcess() { return CreateProcess(); }

 private:
  // A new object of the definition's class; raises naming a ProgID no class answers.
  std::shared_ptr<IInterface> CreateObject();
  bool RunStandard(const std::shared_ptr<ICustomActionExecuteContext>& context,
                   const std::shared_ptr<IInterface>& object);
  bool RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context,
                  const std::shared_ptr<ICustomExecuteAction>& object);
  bool RunIteratorObject(const std::shared_ptr<ICustomActionExecuteContext>& context,
                         const std::shared_ptr<IInterface>& object);
  void ReleaseObjects();

  std::string progID_;
  // The standard object a terminate reaches.
  TRunningObject running_;
  TObjectProgramRun program_;
  // Kept between runs: the object's BeforeExecute sees the live capture it chose last.
  TObjectProgramSettings programSettings_;
};

// Registers the class and puts it in the implementation table for the COM kind.
void RegisterComBasedAction();

}  // namespace quillon
