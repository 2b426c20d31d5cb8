// The package-defined action whose custom code is a class in a .NET assembly: the definition
// names the assembly and the class, each action keeps one instance of it in the assembly
// cache's domain and calls it through the contract interfaces of the type's base, as the COM
// kind calls its objects. For a program type the instance names the program and judges the
// run; the action runs it.
#pragma once

#include <memory>
#include <string>

#include "core/actions/custom/base_user_action.h"
#include "core/actions/custom/object_program_run.h"
#include "core/actions/custom/running_object.h"
#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/dotnet/actions/managed_instance.h"
#include "core/process/process_interfaces.h"

namespace quillon {

class ICustomAction;
class ICustomExecuteAction;
class ICustomIteratorAction;

// Making the managed instance failed inside the runtime.
QUILLON_DECLARE_EXCEPTION(EAssemblyLoadException, Exception);

class TKWDotNetCustomAction : public TKWBaseUserAction, public IActionRenameVariableReferences, public IStdIOCallback {
  QUILLON_ACTION(TKWDotNetCustomAction, TKWBaseUserAction)

 public:
  TKWDotNetCustomAction();
  ~TKWDotNetCustomAction() override;

  // A script method: calls the public instance method `name` of the managed class with one
  // argument and answers its result. Raises without a definition or an instance.
  TVariant InvokeAssemblyMethod(const TVariant& name, const TVariant& parameter);

  // Also tells a standard or decision instance that can be terminated to stop.
  void TerminateAction() override;
  // The instance is let go: the next use makes one in the domain's successor.
  void ReloadFromActionDef() override;
  void RenameVariableReference(const TStringList& lines) override;
  // The cache is about to unload its domain: the instance cleans up and is forgotten.
  void NotifyUnloadPending();

  // Output lines on the process's reader threads: to the instance with live capture, else
  // collected for one OnStdOut.
  bool RequiresSync() override { return false; }
  void OnStdOutData(IProcess& process, const std::string& text) override;
  void OnStdErrData(IProcess& process, const std::string& text) override;

 protected:
  void ActionDefLoaded(IKWUserActionDef& definition) override;
  bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) override;
  void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  void DoCustomCleanUp(const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  // The process a program type's program runs in.
  virtual std::shared_ptr<IProcess> NewProgramProcess() { return CreateProcess(); }

 private:
  // The instance for the definition: Null (logged) when its assembly does not load; a runtime
  // failure raises EAssemblyLoadException.
  TVariant Instance(IKWUserActionDef& definition);
  // The definition, or none after logging that there is none.
  std::shared_ptr<IKWUserActionDef> FindDefinitionLogged();
  bool RunStandard(const std::shared_ptr<ICustomActionExecuteContext>& context, const TVariant& instance,
                   bool decision);
  bool RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context, const TVariant& instance);
  bool RunIteratorPass(const std::shared_ptr<ICustomActionExecuteContext>& context, const TVariant& instance);
  // OnLoaded (loaded) or OnPropertiesChanged of the instance, when it has them.
  void DesignTimeCall(bool loaded, const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  void ReleaseInterfaces();

  uint32_t codePage_ = 1;
  // The standard or decision instance a terminate reaches.
  TRunningObject running_;
  TObjectProgramRun program_;
  // Last, so it stops listening to the cache before anything else of the action goes.
  TManagedInstance managed_;
};

// Registers the class with the serialization registry.
void RegisterDotNetCustomAction();
// The .NET hosting's step once its runtime runs: "InvokeAssemblyMethod" becomes a script method
// of the class, which takes the .NET kind's entry of the implementation table.
void KWRegisterScriptMethod();

}  // namespace quillon
