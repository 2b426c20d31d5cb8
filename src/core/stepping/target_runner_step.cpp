// One step of the action-list runner: the action's start, condition and scripts, its
// execution inside the terminate window, its outcome and counters, and the choice of the next
// action; and the terminate request that may reach the action while it executes.
#include <chrono>
#include <string>
#include <thread>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/event_script_call.h"
#include "core/base/class_answer.h"
#include "core/base/variant.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/scripting/script_engine.h"
#include "core/stepping/exception_block_stack.h"
#include "core/stepping/step_scripts.h"
#include "core/stepping/target_runner.h"

namespace quillon {

namespace {

TKWAction& BaseOf(const std::shared_ptr<IKWAction>& action) {
  TKWAction* base = action ? action->BaseAction() : nullptr;
  if (!base) throw EAssertionFailed("The action-list runner runs only actions of the base action class");
  return *base;
}

// Raises a counter variable by one; a value that is no number counts from 0.
void IncrementVariable(TKWAction& action, const std::string& name, bool skipEmpty) {
  TVariant value = action.GetVariableValue(name);
  if (value.IsNull() || (skipEmpty && value.IsEmpty())) return;
  int32_t count = 0;
  try {
    count = static_cast<int32_t>(std::stoll(value.ToString()));
  } catch (const std::exception&) {
    count = 0;
  }
  action.SetVariable(name, TVariant(count + 1));
}

}  // namespace

void TTargetRunner::IncrementErrorCount(TKWAction& action) {
  IncrementVariable(action, "ERRORCOUNT", true);
  IncrementVariable(action, "TQRUNERRORS", true);
}

void TTargetRunner::IncrementIgnoredErrors(TKWAction& action) {
  IncrementVariable(action, "IGNOREDERRORS", false);
  IncrementVariable(action, "TQIGNOREDRUNERRORS", false);
}

void TTargetRunner::DoStartAction(TKWAction& action, const std::shared_ptr<IKWAction>& ref) {
  action.StartAction(context_);
  context_->SendStartActionMessage(action, ref);
}

void TTargetRunner::DoEndAction(TKWAction& action, const std::shared_ptr<IKWAction>& ref, bool result) {
  action.EndAction(result);
  context_->SendEndActionMessage(action, ref, result);
}

void TTargetRunner::CloseTerminateWindow(TKWAction& action) {
  action.SetCanTerminateChanged(nullptr);
  terminateWindow_.Close();
  State().SetCanTerminate(false);
}

bool TTargetRunner::StepAction(const std::shared_ptr<IKWAction>& ref) {
  TKWAction& action = BaseOf(ref);
  const TKWActionType type = ref->GetActionType();
  SetCurrentAction(ref);
  State().SendStateUpdate();
  const bool stoppedBefore = State().GetBuildStopped();

  bool skip = false;
  bool executed = false;
  bool result = false;
  bool continueRun = false;
  bool handled = false;
  bool windowOpen = false;
  auto closeWindow = [&] {
    if (!windowOpen) return;
    windowOpen = false;
    CloseTerminateWindow(action);
  };
  // The closing part runs after every way out of the step, an exception included.
  auto closing = [&] {
    closeWindow();
    DoEndAction(action, ref, executed || action.GetIgnoreFailure());
    std::shared_ptr<IKWAction> next = GetNextAction();
    UpdateCallStack(next);
    if (!next && State().GetIsPaused()) SetRunState(asStopped);
    SetCurrentAction(nullptr);
  };

  try {
    [&] {
      if (!exitActionList_) exitActionList_ = type == atExitActionListAction;
      UpdateExceptionStack(ref);

      bool localsFailed = false;
      std::string localsError;
      try {
        action.ResetLocalVariables();
      } catch (const std::exception& e) {
        localsFailed = true;
        localsError = ExceptionMessage(e);
      }
      if (ClassImplements<IKWScriptDebuggerEnable>(action)) {
        dynamic_cast<IKWScriptDebuggerEnable&>(action).SetScriptDebuggerEnable(scriptDebuggerEnable_);
      }
      DoStartAction(action, ref);
      if (localsFailed) {
        SetNextAction(nullptr);
        SetRunResult(false);
        action.SetActionStatus(bsError);
        action.SendMessage("Error in Action Local variables : " + localsError, TStatusTag::Error);
        return;
      }
      if (!stepScripts_->CheckCondition(action, ref, skip)) return;

      // From here to the closing of the window another thread may terminate the action.
      terminateWindow_.Open();
      windowOpen = true;
      State().SetCanTerminate(true);
      State().SendStateUpdate();
      if (GetNextAction()) action.SetCanTerminateChanged([this](bool) { OnNextActionCanTerminateChanged(); });

      const bool comment = type == atCommentAction;
      bool beforeFailed = false;
      if (!skip && !comment && !stepScripts_->DoBeforeScript(action, ref, skip)) {
        beforeFailed = true;
        result = false;
      }
      // A skipped Exit Action List does not exit.
      if (exitActionList_ && skip) exitActionList_ = false;

      if (skip || State().GetIsStopped() || comment) {
        result = true;
        continueRun = true;
        if (ref->GetActionStatus() != bsCompleted && State().GetIsDebugging()) ref->SetActionStatus(bsSkipped);
      } else {
        if (!beforeFailed) result = action.DoExecute();
        executed = result;
        State().SetCurrentActionCanSkipPause(false);
        if (!State().GetBuildStopped()) {
          if (type == atAsyncAction) {
            auto* group = dynamic_cast<IKWAsyncGroupAction*>(&action);
            State().SetBuildStopped(group && group->GetBuildStopped());
          } else {
            State().SetBuildStopped(type == atStopAction);
          }
          State().SetBuildStoppedResult(result || action.GetIgnoreFailure());
        } else {
          result = State().GetBuildStoppedResult();
        }
        continueRun = result || action.GetIgnoreFailure();
        // A nested run that was interrupted ends this list too; the next action still names
        // this one.
        if (State().GetIsInteruptedStopped()) return;
        if (!stepScripts_->DoAfterScript(action, ref, executed, continueRun)) {
          continueRun = action.GetIgnoreFailure();
          result = false;
          executed = false;
        }

        if (!executed) {
          if (continueRun) IncrementIgnoredErrors(action);
          IncrementErrorCount(action);
        }
        if (continueRun) action.SaveDynamicProperties();
        result = continueRun;
        if (!result) {
          ref->SetActionStatus(bsError);
          errorActionID_ = ref->GetObjectID();
          errorActionInstance_ = action.GetRunCount();
        } else if (executed) {
          if (ref->GetActionStatus() == bsError) ref->SetActionStatus(bsCompleted);
        } else {
          ref->SetActionStatus(bsErrorIgnored);
        }
      }

      closeWindow();
      State().SendStateUpdate();
      SetNextAction(nullptr);

      switch (type) {
        case atEndAction:
          StepAction_End(ref, handled, result);
          break;
        case atStopAction:
          StepAction_StopBuild(ref, handled, result);
          break;
        case atExitActionListAction:
          StepAction_ExitTarget(ref, handled);
          break;
        case atRunActionListAction:
          StepAction_RunTarget(stoppedBefore, handled, result);
          break;
        case atExitLoop:
          StepAction_ExitLoop(ref, handled, result);
          break;
        case atIncludeProjectAction:
          StepAction_IncludeProject(ref, stoppedBefore, handled, result);
          break;
        default:
          break;
      }

      if (!handled) {
        std::shared_ptr<IKWAction> next;
        if (skip && ref->GetActionStatus() == bsCompleted) {
          ref->SetActionStatus(bsSkipped);
          next = action.GetNextAction(context_, ref);
          ref->SetActionStatus(bsCompleted);
        } else if (action.GetIsErrorFatal() && ref->GetActionStatus() == bsError) {
          SetRunResult(false);
          result = false;
          fatalActionError_ = true;
        } else if (!result) {
          next = HandleAction_RaiseException(ref);
          if (next) result = true;
        } else {
          next = action.GetNextAction(context_, ref);
          if (!next && exceptionBlockStack_->Depth() > 0) {
            // The list would end inside a try block.
            if (type == atExitActionListAction || State().GetBuildStopped()) {
              next = HandleAction_StopBuild(ref, TStepperTarget::GetRunResult());
              if (next) result = true;
            } else {
              next = HandleAction_RaiseException(ref);
              result = next ? true : TStepperTarget::GetRunResult() && exceptionOccurred_;
            }
          } else if (!next) {
            result = TStepperTarget::GetRunResult() && !exceptionOccurred_;
          }
        }
        SetNextAction(next);
      }

      // Only a step that executed and failed leaves its texts: a skipped action or a Comment
      // after the failure (in a Finally block) must not wipe them.
      if (!executed && !skip && !comment && !action.GetIgnoreFailure()) {
        State().SetErrorMsgs(action.GetErrors());
        State().SetErrorActionDesc(action.ExpandExpression(action.GetErrorActionDescription(), false));
      }
    }();
  } catch (...) {
    closing();
    throw;
  }
  closing();
  return result;
}

// ---- Termination, from the stepper's thread.

void TTargetRunner::DoTerminateAction() {
  if (!State().GetCanTerminate()) return;
  std::shared_ptr<IKWAction> current = GetCurrentAction();
  if (!current) return;
  std::shared_ptr<IKWScriptEngineProvider> provider = provider_;
  if (!provider) {
    try {
      provider = TCoreScripting::Provider();
    } catch (const Exception&) {
      // No provider registered: no engine is lent to the action.
    }
  }
  auto interruptEngine = [&] {
    if (!provider) return;
    std::shared_ptr<IKWActionScriptEngine> engine = provider->FindEngineForAction(current);
    if (engine && engine->IsRunning()) engine->InterruptScript();
  };
  terminateWindow_.TryWhileOpen([&] {
    // A script-based action's own script ends with its termination below.
    if (!dynamic_cast<IKWScriptDebuggerEnable*>(current.get())) interruptEngine();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const TKWActionStatus status = current->GetActionStatus();
    if ((status == bsRunning || status == bsCompleted) && current->GetCanTerminate()) current->TerminateAction();
    interruptEngine();
    SetRunState(asInteruptStopping);
  });
}

void TTargetRunner::OnNextActionCanTerminateChanged() {
  std::shared_ptr<IKWAction> next = GetNextAction();
  if (!next) return;
  State().SetNextAction(next);
  State().SendStateUpdate();
}

}  // namespace quillon
