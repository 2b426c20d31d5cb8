/*
 * Runs the events of a package action as scripts. ActionDefLoaded keeps the language and common
 * scripts; after that an event normally passes through RunEvent, which takes a private copy of the
 * named script and fills in its parameters, and then RunScript, which executes it on a lent
 * engine. Without an action context the call counts as design time and script errors are thrown;
 * during a run they are logged and become false. For runs that ask for it, currentEngine_ holds
 * the engine under engineLock_, so that TerminateAction can interrupt the script from another
 * thread.
 */
#include "core/actions/custom/script_based_action.h"

#include <exception>

#include "core/actions/base_iterator.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/user_action_def.h"
#include "core/actions/custom/user_package_def.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/contracts/custom_action_contract.h"
#include "core/scripting/lent_script_engine.h"
#include "platform/actionctx/strings_object.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWScriptBasedAction) {}

// The base registration comes first, and then both script kinds are given the same class.
void RegisterScriptBasedAction() {
  RegisterBaseUserAction();
  SetUserActionImplClass(atScript, ActionClassOf<TKWScriptBasedAction>());
  SetUserActionImplClass(atRuntimeScript, ActionClassOf<TKWScriptBasedAction>());
}

namespace {

// A script that does not declare the parameter is left as it is, so an event may offer values that
// a script has no use for.
void SetDeclaredParam(IKWUserScriptDef& script, const std::string& name, const TVariant& value) {
  if (auto param = script.GetParams()->FindParam(name)) param->SetValue(value);
}

}  // namespace

// Every kind runs scripts, and a stop must be able to interrupt them as it interrupts the
// engine's own event scripts; the program kind's program ends with the same request.
TKWScriptBasedAction::TKWScriptBasedAction() { SetCanTerminate(true); }

// The language has to be stored before the package is asked, because the package's common script
// is chosen by it.
void TKWScriptBasedAction::ActionDefLoaded(IKWUserActionDef& definition) {
  TKWBaseUserAction::ActionDefLoaded(definition);
  actionCommonScript_ = definition.GetCommonScriptText();
  scriptLanguage_ = definition.GetScriptLanguage();
  codePage_ = definition.GetCodePage();
  auto package = TCoreCustomActions::Services()->FindActionPackage(GetActionTypeID());
  if (!package) return;
  globalCommonScript_ = package->GetCommonScript(scriptLanguage_);
  if (definition.GetBaseType() == IteratorAction) AddIteratorScriptsInConstructor(*this);
}

// ---- Scripts.

std::shared_ptr<IKWUserScriptDef> TKWScriptBasedAction::DefinedScript(const std::string& name) {
  auto definition = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  // A copy: runs on several threads fill its parameters, never the package's own.
  return definition ? definition->FindScript(name, true) : nullptr;
}

// False covers a missing or blank script, a failure that was logged, and an engine that reports it
// did not run. The script's own answer is in result, so callers that need success test both.
bool TKWScriptBasedAction::RunScript(const std::shared_ptr<IKWUserScriptDef>& script, bool keepEngine,
                                     TVariant& result, const std::shared_ptr<IInterface>& context) {
  if (!script || IsBlankText(script->GetScript())) return false;
  const bool designTime = !GetActionContext();
  auto contextParam = script->GetParams()->FindParam("Context");
  if (contextParam) contextParam->SetValue(TVariant::FromDispatch(context));
  std::unique_ptr<TLentScriptEngine> engine;
  try {
    engine = std::make_unique<TLentScriptEngine>(scriptLanguage_);
  } catch (const std::exception& e) {
    if (designTime) throw;
    SendMessage("Error loading Script Engine : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  // Unbound, an engine raises what fails instead of logging it through the action: at design
  // time there is no run to log to, and the error must reach the editor.
  if (!designTime) (*engine)->SetAction(Self());
  (*engine)->SetDisableDebugger(!(GetScriptDebuggerEnable() && !GetEncryptedPackage()));
  if (keepEngine) {
    std::lock_guard guard(engineLock_);
    currentEngine_ = engine->Get();
  }
  // Clears currentEngine_ on each way out, exceptions included. It is declared after engine and so
  // destroyed before it, which means a stop can no longer pick up the engine once that is being
  // given up.
  struct TForget {
    TKWScriptBasedAction& action;
    bool keep;
    ~TForget() {
      if (!keep) return;
      std::lock_guard guard(action.engineLock_);
      action.currentEngine_.reset();
    }
  } forget{*this, keepEngine};
  bool ran = false;
  try {
    (*engine)->SetDisableVariables(true);
    // The answer starts as true, so a script that never sets one counts as successful.
    result = TVariant(true);
    ran = (*engine)->ExecuteScript(script, result, false, actionCommonScript_, globalCommonScript_);
    // Drops the script's reference to the context once the run is over.
    if (contextParam) contextParam->SetValue(TVariant::Null());
  } catch (const std::exception& e) {
    if (designTime) throw;
    SendMessage("Error Executing Script : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  return ran;
}

// A missing script raises only when mustExist is set; otherwise it gives false, just like a blank
// one, and result stays unchanged.
bool TKWScriptBasedAction::RunEvent(const std::string& name, const std::shared_ptr<IInterface>& context,
                                    bool mustExist, TVariant& result, std::vector<TScriptParam> params,
                                    bool keepEngine) {
  auto script = DefinedScript(name);
  if (!script) {
    if (mustExist) throw Exception(name + " Script not found!");
    return false;
  }
  for (const auto& [param, value] : params) SetDeclaredParam(*script, param, value);
  return RunScript(script, keepEngine, result, context);
}

// ---- The kinds of run.

bool TKWScriptBasedAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  // Clears the decision left by an earlier run before anything can fail.
  SetDecision(false);
  TVariant result;
  switch (GetBaseActionType()) {
    case ExecuteProgramAction:
      SetCanTerminate(true);
      return RunProgram(context);
    case IteratorAction:
      return RunIteratorPass(context);
    case DecisionAction:
      // The script's answer goes into the decision, and the step returns true either way: a script
      // answering false gives a false decision, not a failed action.
      SetDecision(RunEvent("OnExecute", context, true, result) && ResultIsTrue(result));
      return true;
    default:
      return RunEvent("OnExecute", context, true, result) && ResultIsTrue(result);
  }
}

// The lambdas capture by reference, which holds because RunIterator uses the hooks while this
// call's context is still in scope.
bool TKWScriptBasedAction::RunIteratorPass(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  TUserIteratorHooks hooks;
  hooks.InitialiseItems = [&](const std::shared_ptr<IStringsObject>& items) {
    TVariant result;
    if (!RunEvent("OnInitialiseIterator", context, true, result, {{"IteratorList", TVariant::FromDispatch(items)}}) ||
        !ResultIsTrue(result)) {
      return false;
    }
    // Comes after the script has filled the list, so the event reports the final number of items.
    CallOnAfterInitialisationEvent(*this, items->Count());
    return true;
  };
  hooks.CurrentValue = [&](const std::shared_ptr<IStringsObject>& items, int32_t iteration) {
    // Fetches a new copy for each iteration, so the parameters set for one pass do not carry over
    // into the next.
    auto script = DefinedScript("OnGetCurrentValue");
    if (!script) throw Exception("OnGetCurrentValue Script not found!");
    // Tested here because RunScript would return false for a blank script without logging why.
    if (IsBlankText(script->GetScript())) {
      SendMessage("Action OnGetCurrentValue Script is empty!", TStatusTag::Error);
      return TVariant(false);
    }
    SetDeclaredParam(*script, "IteratorList", TVariant::FromDispatch(items));
    SetDeclaredParam(*script, "CurrentIteration", TVariant(iteration));
    TVariant result(false);
    // The engine is kept while the script runs so that a stop can interrupt it. A failed run gives
    // false as the current value.
    return RunScript(script, true, result, context) ? result : TVariant(false);
  };
  hooks.VariableCompulsory = [&] {
    TVariant result;
    if (!RunEvent("IsVariableCompulsory", context, true, result)) throw Exception("IsVariableCompulsory script failed.");
    return ResultIsTrue(result);
  };
  return RunIterator(*context, hooks);
}

// What reaches this handler, such as a missing script or an error at design time, becomes a
// validation error instead of leaving the method.
bool TKWScriptBasedAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  try {
    TVariant result;
    return RunEvent("OnValidate", context, true, result) && ResultIsTrue(result);
  } catch (const std::exception& e) {
    context->AddValidationError("Script", "Script Execution Failed : " + ExceptionMessage(e));
    return false;
  }
}

// The script is optional, so a false from RunEvent is ignored and only an exception is passed on,
// with the event's name added.
void TKWScriptBasedAction::DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  try {
    TVariant result;
    RunEvent("OnLoaded", context, false, result);
  } catch (const std::exception& e) {
    throw Exception("OnLoaded script execution failed : " + ExceptionMessage(e));
  }
}

void TKWScriptBasedAction::DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  try {
    TVariant result;
    RunEvent("OnPropertiesChanged", context, false, result);
  } catch (const std::exception& e) {
    throw Exception("OnPropertiesChanged script execution failed : " + ExceptionMessage(e));
  }
}

// The list of renames is not used here. An action with no type ID has no definition to take a
// script from, so it returns at once.
void TKWScriptBasedAction::RenameVariableReference(const TStringList&) {
  if (GetActionTypeID().empty()) return;
  try {
    WithContext<ICustomActionDesignTimeContext>(
        actionctx_class::kDesignTimeContext, [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
          TVariant result;
          RunEvent("OnRenameVariables", context, false, result);
        });
  } catch (const EAccessViolation&) {
    // This handler stands before the general one so that an access violation travels on instead of
    // being shown as a script error.
    throw;
  } catch (const std::exception& e) {
    ShowEventError("OnRenameVariables", ExceptionMessage(e));
  }
}

// The engine is copied under the lock and interrupted outside it, so the running thread can still
// take the lock to clear currentEngine_. The copy keeps the engine object alive meanwhile, and
// with no kept engine only the base class's stop applies.
void TKWScriptBasedAction::TerminateAction() {
  TKWBaseUserAction::TerminateAction();
  std::shared_ptr<IKWActionScriptEngine> engine;
  {
    std::lock_guard guard(engineLock_);
    engine = currentEngine_;
  }
  if (engine) engine->InterruptScript();
}

}  // namespace quillon
