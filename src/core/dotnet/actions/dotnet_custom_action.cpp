/*
 * Runs, validates and serves the design-time events of an action through an instance of a managed
 * class, reached by contract interfaces. The entry points look up the definition and get the
 * instance from managed_, which makes it on first use and keeps it; executing and validating then
 * branch on the base type. Failures end as log messages, validation errors or raised exceptions,
 * depending on the entry point. When the cache announces that its domain is going, the instance
 * cleans up, the run helpers release their references and managed_ forgets it, so a later call
 * makes a new one.
 */
#include "core/dotnet/actions/dotnet_custom_action.h"

#include <exception>
#include <vector>

#include "core/actions/base_iterator.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/user_action_def.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/check_managed.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/host_hook.h"
#include "platform/actionctx/strings_object.h"
#include "platform/activescript/script_engine_registry.h"
#include "core/dotnet/actions/managed_failure_text.h"
#include "platform/clr/clr_exception.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWDotNetCustomAction) {
  c.Method("InvokeAssemblyMethod", &TKWDotNetCustomAction::InvokeAssemblyMethod);
}

void RegisterDotNetCustomAction() { RegisterBaseUserAction(); }

void KWRegisterScriptMethod() {
  RegisterDotNetCustomAction();
  TDispatchWrapperRegistry::RegisterMethod(TKWDotNetCustomAction::StaticClass(), "InvokeAssemblyMethod", "");
  SetUserActionImplClass(atDotNet, ActionClassOf<TKWDotNetCustomAction>());
}

namespace {

constexpr const char* kCustomNoStandard = "Action does not implement the IKWCustomAction interface";
constexpr const char* kCustomNoExecute = "Action does not implement the IKWCustomExecuteAction interface";
constexpr const char* kCustomNoIterator = "Action does not implement the ICustomIteratorAction interface";
// Public instance method invocation.
constexpr uint32_t kCustomInvokeFlags = BindingFlags_Public | BindingFlags_Instance | BindingFlags_InvokeMethod;

// A missing interface becomes an exception with the caller's text, so the run methods need no
// check of their own: DoCustomExecute logs it and DoCustomValidate adds it to the context.
template <class I>
std::shared_ptr<I> Required(const TVariant& instance, const char* missing) {
  auto found = TManagedInstance::As<I>(instance);
  if (!found) throw Exception(missing);
  return found;
}


}  // namespace

// The callback may use running_ and program_ because managed_ is declared after them and so is
// built last. TManagedInstance calls it before forgetting the instance, which is why the clean-up
// still finds one in Held().
TKWDotNetCustomAction::TKWDotNetCustomAction() : managed_([this] { NotifyUnloadPending(); }) {}

TKWDotNetCustomAction::~TKWDotNetCustomAction() = default;

void TKWDotNetCustomAction::ActionDefLoaded(IKWUserActionDef& definition) {
  TKWBaseUserAction::ActionDefLoaded(definition);
  // Kept for RunProgram, which is not handed the definition.
  codePage_ = definition.GetCodePage();
  // The base type comes with the definition, so the iterator scripts are added at this point and
  // only for iterator types.
  if (definition.GetBaseType() == IteratorAction) AddIteratorScriptsInConstructor(*this);
}

std::shared_ptr<IKWUserActionDef> TKWDotNetCustomAction::FindDefinitionLogged() {
  auto definition = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  if (!definition) SendMessage("Unable to find ActionDef for action type " + GetActionTypeID(), TStatusTag::Error);
  return definition;
}

TVariant TKWDotNetCustomAction::Instance(IKWUserActionDef& definition) {
  try {
    return managed_.Get(definition.GetAssembly(), definition.GetProgID(), [this](const std::string& assembly) {
      SendMessage("Failed to load Assembly " + assembly, TStatusTag::Error);
    });
  } catch (const ECLRException& e) {
    // Only the message is carried over; the managed source and stack trace end here. The separate
    // type lets DesignTimeCall tell this failure from others.
    throw EAssemblyLoadException(e.Message());
  }
}

bool TKWDotNetCustomAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  // Reset before any early exit, so a run that fails or finds no instance leaves the decision
  // false, not the answer of an earlier run.
  SetDecision(false);
  auto definition = FindDefinitionLogged();
  if (!definition) return false;
  // Outside the try block: an EAssemblyLoadException leaves this method, while failures of the
  // instance's own calls are logged below and answer false.
  const TVariant instance = Instance(*definition);
  if (TManagedInstance::IsNone(instance)) return false;
  try {
    switch (GetBaseActionType()) {
      case StandardAction:
        return RunStandard(context, instance, false);
      case ExecuteProgramAction:
        SetCanTerminate(true);
        return RunProgram(context, instance);
      case IteratorAction:
        return RunIteratorPass(context, instance);
      case DecisionAction:
        return RunStandard(context, instance, true);
      default:
        return false;
    }
  } catch (const ECLRException& e) {
    // Handled ahead of std::exception so that the managed source and stack trace are logged along
    // with the message.
    LogManagedFailure(*this, e);
  } catch (const std::exception& e) {
    SendMessage("Error executing Action : " + ExceptionMessage(e), TStatusTag::Error);
  }
  return false;
}

// For a decision the instance's answer is the decision, not the success of the step: an Execute
// that answers false sets the decision to false and still returns true. For a standard action the
// same false is returned as it is.
bool TKWDotNetCustomAction::RunStandard(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                        const TVariant& instance, bool decision) {
  auto action = Required<ICustomAction>(instance, kCustomNoStandard);
  // The named local lives until the function returns, so a TerminateAction that arrives during
  // Execute finds the object in running_.
  auto hold = running_.Hold(action, context);
  SetCanTerminate(action->GetCanTerminate());
  const bool answer = action->Execute(context);
  if (!decision) return answer;
  SetDecision(answer);
  return true;
}

bool TKWDotNetCustomAction::RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                       const TVariant& instance) {
  auto object = Required<ICustomExecuteAction>(instance, kCustomNoExecute);
  // Unlike the COM kind's, the run takes the action's run-as-user settings and the
  // definition's code page, and reads collected output apart from the program's own result.
  TObjectProgramSettings settings;
  settings.RunAsUser = true;
  settings.CodePage = codePage_;
  settings.NoTerminateWithoutWait = true;
  settings.ReadFailureAsExitCode = true;
  settings.PassEmptyOutput = false;
  // The process is made through a callback, so an override of the virtual NewProgramProcess
  // decides which one is used. The same program_ takes the output that the two handlers below
  // forward while the program runs.
  return program_.Run(*this, [this] { return NewProgramProcess(); }, context, object, settings);
}

void TKWDotNetCustomAction::OnStdOutData(IProcess&, const std::string& text) { program_.Forward(text, false); }
void TKWDotNetCustomAction::OnStdErrData(IProcess&, const std::string& text) { program_.Forward(text, true); }

bool TKWDotNetCustomAction::RunIteratorPass(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                            const TVariant& instance) {
  auto iterator = Required<ICustomIteratorAction>(instance, kCustomNoIterator);
  return RunIterator(*context, ObjectIteratorHooks(iterator, context));
}

bool TKWDotNetCustomAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  // Looked up directly, not through FindDefinitionLogged, so that a missing definition is reported
  // to the validation context instead of the log.
  auto definition = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  if (!definition) {
    context->AddValidationError("ActionDef", "Unable to get Actiondef for action");
    return false;
  }
  const TVariant instance = Instance(*definition);
  // After a failed assembly load Instance has already logged a message, so that case gives both a
  // log entry and a validation error.
  if (TManagedInstance::IsNone(instance)) {
    context->AddValidationError("Unable to create an instance of ", definition->GetProgID());
    return false;
  }
  const TKWUserActionBaseType base = GetBaseActionType();
  try {
    switch (base) {
      case ExecuteProgramAction: {
        auto action = TManagedInstance::As<ICustomExecuteAction>(instance);
        if (action) return action->Validate(context);
        // Added directly for a program type; for the other base types Required throws and the last
        // handler below adds the text under "Error executing Action".
        context->AddValidationError("Error", kCustomNoExecute);
        return false;
      }
      case IteratorAction:
        return Required<ICustomIteratorAction>(instance, kCustomNoIterator)->Validate(context);
      case StandardAction:
      case DecisionAction:
        return Required<ICustomAction>(instance, kCustomNoStandard)->Validate(context);
      default:
        return false;
    }
  } catch (const ECLRException& e) {
    context->AddValidationError("Error executing Action", e.Message());
    context->AddValidationError("Source", e.Source());
    if (!e.StackTrace().empty()) context->AddValidationError("StackTrace", e.StackTrace());
  } catch (const std::exception& e) {
    context->AddValidationError(base == ExecuteProgramAction ? "Error" : "Error executing Action", ExceptionMessage(e));
  }
  return false;
}

void TKWDotNetCustomAction::DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  DesignTimeCall(true, context);
}

void TKWDotNetCustomAction::DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  DesignTimeCall(false, context);
}

// Both design-time events share this path. A missing definition is logged and ends the call, and
// an instance without ICustomActionDesignTime is passed over, since that interface is optional; a
// null context raises.
void TKWDotNetCustomAction::DesignTimeCall(bool loaded, const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  if (!context) {
    throw EAssertionFailed(std::string(loaded ? "DoCustomLoaded" : "DoCustomPropertiesChanged") +
                           " called with nil context");
  }
  auto definition = FindDefinitionLogged();
  if (!definition) return;
  TVariant instance;
  try {
    instance = Instance(*definition);
  } catch (const EAssemblyLoadException&) {
    // An edit goes on without the instance; loading reports it.
    if (!loaded) return;
    throw;
  }
  if (auto designTime = TManagedInstance::As<ICustomActionDesignTime>(instance)) {
    CallDesignTimeEvent(*designTime, loaded, context);
  }
}

void TKWDotNetCustomAction::DoCustomCleanUp(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  // Reads what is held and makes nothing: a clean-up without an instance has no work, and must not
  // load an assembly to find that out.
  if (auto cleanUp = TManagedInstance::As<ICustomActionDesignTimeCleanup>(managed_.Held())) cleanUp->OnCleanUp(context);
}

void TKWDotNetCustomAction::NotifyUnloadPending() {
  if (!TManagedInstance::IsNone(managed_.Held())) {
    try {
      WithContext<ICustomActionDesignTimeContext>(
          actionctx_class::kDesignTimeContext,
          [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) { DoCustomCleanUp(context); });
    } catch (const std::exception& e) {
      // The domain goes regardless: a failing clean-up must not stop the other listeners.
      SendMessage("Error cleaning up action : " + ExceptionMessage(e), TStatusTag::Error);
    }
  }
  // Comes after the clean-up, whether or not that succeeded. The helpers have to drop their own
  // references, since managed_ clears only its own once this callback returns.
  ReleaseInterfaces();
}

void TKWDotNetCustomAction::RenameVariableReference(const TStringList& lines) {
  // Without a type ID there is no definition to look for, so this returns before
  // FindDefinitionLogged would log an error.
  if (GetActionTypeID().empty()) return;
  auto definition = FindDefinitionLogged();
  if (!definition) return;
  // Instance is called outside the try block, so a runtime failure while making the object reaches
  // the caller as EAssemblyLoadException and does not go through ShowEventError.
  auto renamer = TManagedInstance::As<ICustomActionRenameVariables>(Instance(*definition));
  if (!renamer) return;
  try {
    WithContext<ICustomActionDesignTimeContext>(
        actionctx_class::kDesignTimeContext, [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
          auto renames = CreateClassObject<IStringsObject>(actionctx_class::kStrings);
          if (!renames) throw Exception("The strings object could not be created");
          renames->SetText(lines.Text());
          renamer->OnRenameVariables(context, renames);
        });
  } catch (const ECLRException& e) {
    // Failures part three ways here: managed ones are raised again with source and stack trace,
    // access violations pass unchanged, and the rest go to ShowEventError.
    throw Exception(WithManagedDetail("", e));
  } catch (const EAccessViolation&) {
    throw;
  } catch (const std::exception& e) {
    ShowEventError("OnRenameVariables", ExceptionMessage(e));
  }
}

TVariant TKWDotNetCustomAction::InvokeAssemblyMethod(const TVariant& name, const TVariant& parameter) {
  auto definition = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  if (!definition) throw Exception("Could not find ActionDef for this action.");
  const TVariant instance = Instance(*definition);
  // Read after Instance, because TManagedInstance stores the type when it makes the object.
  auto type = managed_.Type();
  if (TManagedInstance::IsNone(instance) || !type) {
    throw Exception("Unable to create an instance of " + definition->GetProgID());
  }
  TVariant result;
  // The argument list has exactly one element, even when the script passes an empty value.
  CheckManaged(type->InvokeMember_3(name.ToString(), kCustomInvokeFlags, instance, std::vector<TVariant>{parameter}, result));
  return result;
}

void TKWDotNetCustomAction::TerminateAction() {
  TKWBaseUserAction::TerminateAction();
  // Reaches only an object that RunStandard holds in running_; program and iterator runs put
  // nothing there.
  running_.Terminate(*this);
}

void TKWDotNetCustomAction::ReloadFromActionDef() {
  TKWBaseUserAction::ReloadFromActionDef();
  ReleaseInterfaces();
  // The domain belongs to the shared cache, so unloading it concerns every listener registered
  // there, not just this action.
  if (auto cache = CoreAssemblyCacheIfMade()) cache->UnloadDomain();
}

void TKWDotNetCustomAction::ReleaseInterfaces() {
  running_.Release();
  program_.Release();
}

}  // namespace quillon
