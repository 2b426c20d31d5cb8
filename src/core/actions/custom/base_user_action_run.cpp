// The custom-code frame of package-defined actions (run, validation, loading, editing) and
// the flow answers of their iterator and decision types.
#include <exception>
#include <string>

#include "core/actions/base_iterator.h"
#include "core/actions/custom/base_user_action.h"
#include "core/actions/custom/custom_code_frame.h"
#include "core/actions/custom/user_action_def.h"
#include "core/actions/custom/user_action_info.h"
#include "core/base/exception.h"
#include "core/contracts/custom_action_contract.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"
#include "core/serialization/project_object_list.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

// Builds the context in two steps: the registry creates an object of classId, then Bind gives it
// this action's information, property store and project services. An object without the builder
// interface gives nullptr; WithContext then returns false without running its callback.
std::shared_ptr<IInterface> TKWBaseUserAction::NewBoundContext(std::string_view classId) {
  auto object = TScriptEngineRegistry::Create(classId);
  auto* builder = dynamic_cast<ICustomActionContextBuilder*>(object.get());
  if (!builder) return nullptr;
  // The information holds the action weakly: custom code may keep it longer than the action.
  std::shared_ptr<TKWBaseUserAction> self(Self(), this);
  auto info = std::make_shared<TKWUserActionInfo>(self, propertyStore_);
  builder->Bind(info, propertyStore_, GetPropertySetService(), GetProjectObjectService(), GetFileSetService());
  return object;
}

void TKWBaseUserAction::ShowEventError(const std::string& event, const std::string& message) {
  ShowEventErrorBox(event, message);
}

// The kind's DoCustomExecute runs inside ExecuteFrame with a bound context. The lambda's answer
// starts as false and only the callback changes it, so a run for which no context could be bound
// counts as failed.
bool TKWBaseUserAction::Execute() {
  if (GetActionTypeID().empty()) {
    SendMessage("Action Definition Missing for this Action!", TStatusTag::Error);
    return false;
  }
  const bool result = ExecuteFrame(*this, [&] {
    bool answer = false;
    WithContext<ICustomActionExecuteContext>(
        actionctx_class::kExecuteContext,
        [&](const std::shared_ptr<ICustomActionExecuteContext>& context) { answer = DoCustomExecute(context); });
    return answer;
  });
  // Done after the frame, so the skipped status is the last one set here. It depends on decision_
  // alone and leaves result as it is: a decision type that ran well with decision_ false returns
  // true with status bsCompletedSkipped.
  if (GetBaseActionType() == DecisionAction && !decision_) SetActionStatus(bsCompletedSkipped);
  return result;
}

bool TKWBaseUserAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (GetActionTypeID().empty()) {
    if (error) error->AddError("Action", "Action Definition (kwap) Missing for this action.", nullptr);
    return false;
  }
  // The guard holds a reference to the member, not a copy, so its destructor empties
  // validationError_ on a normal return and on an exception alike. The error list is therefore
  // reachable through the member only while the validation runs.
  struct TClear {
    std::shared_ptr<IKWActionValidationError>& held;
    ~TClear() { held.reset(); }
  } clear{validationError_};
  validationError_ = error;
  return ValidateFrame(error, [&] {
    bool answer = false;
    WithContext<ICustomActionValidateContext>(
        actionctx_class::kValidateContext,
        [&](const std::shared_ptr<ICustomActionValidateContext>& context) { answer = DoCustomValidate(context); });
    return answer;
  });
}

// Unlike Updated, an action without a type ID is passed over silently here, so a project holding
// such an action does not fail at this point. The base's own loading is done either way.
void TKWBaseUserAction::Loaded() {
  TKWAction::Loaded();
  if (GetActionTypeID().empty()) return;
  LoadedFrame([&] {
    WithContext<ICustomActionDesignTimeContext>(
        actionctx_class::kDesignTimeContext,
        [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) { DoCustomLoaded(context); });
  });
}

void TKWBaseUserAction::Updated() {
  TKWAction::Updated();
  // Raised outside PropertiesChangedFrame, so it goes straight to the caller, and by then the
  // base's Updated has already run.
  if (GetActionTypeID().empty()) throw Exception("[PropertiesChanged] Action Definition Missing for this Action!");
  PropertiesChangedFrame([&] {
    WithContext<ICustomActionDesignTimeContext>(
        actionctx_class::kDesignTimeContext,
        [&](const std::shared_ptr<ICustomActionDesignTimeContext>& context) { DoCustomPropertiesChanged(context); });
  });
}

// ---- Loops and decisions.

bool TKWBaseUserAction::IsIteratorAction() {
  // The ID is tested first because GetActionDef raises when it finds no definition. IsLoopAction
  // needs no such test: GetBaseActionType answers StandardAction in that case.
  if (GetActionTypeID().empty()) return false;
  return GetActionDef()->GetBaseType() == IteratorAction;
}

bool TKWBaseUserAction::IsLoopAction() { return GetBaseActionType() == IteratorAction; }

// Program types have no case of their own and count as atStandardAction, as does an action without
// a definition.
TKWActionType TKWBaseUserAction::GetActionType() {
  switch (GetBaseActionType()) {
    case IteratorAction: return atIteratorAction;
    case DecisionAction: return atIfThenAction;
    default: return atStandardAction;
  }
}

// The store offered by the context goes first, the action's own is the fallback. The result is
// dereferenced, so at least one of the two must exist.
bool TKWBaseUserAction::RunIterator(ICustomActionContext& context, const TUserIteratorHooks& hooks) {
  auto properties = context.GetProperties();
  if (!properties) properties = propertyStore_;
  return iterator_.Execute(*this, *properties, hooks);
}

void TKWBaseUserAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  switch (GetBaseActionType()) {
    case IteratorAction:
      iterator_.GetNextActionSource(*this, state, answer);
      break;
    case DecisionAction:
      // With decision_ false, the question asked before the children is answered with
      // naDelegateToParent, so the flow passes them by. In each other state, or with decision_
      // true, answer stays as the caller filled it; the base is not asked for decision types.
      if (state == nsBeforeChildren && !decision_) answer = naDelegateToParent;
      break;
    default:
      TKWAction::GetNextActionSource(state, answer);
  }
}

std::shared_ptr<IKWAction> TKWBaseUserAction::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  if (GetBaseActionType() != IteratorAction) return TKWAction::GetNextAction(action);
  // Asked before the base answer, which may clear an Exit Loop request: a loop told to exit
  // must not start over.
  const bool morePasses = iterator_.GetInitialised() && !iterator_.NoMoreIterations();
  // C++ does not fix the order in which arguments are evaluated, so morePasses has to stay a
  // statement of its own. Written inside this call, it could be read after
  // TKWAction::GetNextAction had run.
  return GetLoopNextAction(*this, action, TKWAction::GetNextAction(action), morePasses);
}

std::string TKWBaseUserAction::GetStatusText() {
  const std::string text = TKWAction::GetStatusText();
  return GetBaseActionType() == IteratorAction ? iterator_.StatusText(text) : text;
}

// Clears the loop state and the time-out flag; decision_ keeps its value.
void TKWBaseUserAction::Reset() {
  iterator_.Reset();
  timedOut_ = false;
}

// Reset follows only when the iterator had been initialised; otherwise timedOut_ is left as it
// was.
void TKWBaseUserAction::ResetBuildStatus() {
  TKWAction::ResetBuildStatus();
  if (iterator_.GetInitialised()) Reset();
}

}  // namespace quillon
