/*
 * Carries out what custom code asks of an action by forwarding each call to the action behind a
 * weak reference. Every operation first obtains the action through Action(), which raises when it
 * no longer exists. Abilities that not every action has, such as time-outs, event scripts and
 * validation lines, are found by casting the action to the matching interface, and a failed cast
 * leads to a default answer or an ignored call. The property store given at construction is shared
 * with the event scripts that are run from here.
 */
#include "core/actions/custom/action_info_base.h"

#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/custom_action_wrappers.h"
#include "core/actions/custom/environment_block.h"
#include "core/actions/custom/user_package_def.h"
#include "core/actions/event_script_call.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/options/options_object.h"
#include "core/options/options_service.h"
#include "core/actions/custom/package_options_def.h"
#include "core/options/user_options_object.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

namespace {

// Only numbers up to Debug are cast to the enumeration; anything larger, such as 4294967295,
// becomes Information, so a caller's arbitrary number never turns into a tag outside that range.
TStatusTag TagOf(uint32_t tag) {
  return tag <= static_cast<uint32_t>(TStatusTag::Debug) ? static_cast<TStatusTag>(tag) : TStatusTag::Information;
}

// Null both when there is no options object and when it is not a custom one, since casting a null
// pointer gives null as well.
std::shared_ptr<IDispatch> OptionsWrapperOf(const std::shared_ptr<IKWOptionsObject>& options) {
  auto custom = std::dynamic_pointer_cast<IKWCustomOptionsObject>(options);
  return custom ? NewCustomOptionsObjectWrapper(custom) : nullptr;
}

}  // namespace

TActionInfoBase::TActionInfoBase(const std::shared_ptr<TKWAction>& action, std::shared_ptr<IPropertyStore> properties)
    : action_(action), properties_(std::move(properties)) {}

std::shared_ptr<TKWAction> TActionInfoBase::Action() const {
  // Locking yields a strong reference. In calls of the form Action()->X() that temporary lives
  // until the whole expression ends, so the action cannot be destroyed in the middle of the call.
  // Methods that need it for several steps keep it in a local variable for the same reason.
  auto action = action_.lock();
  if (!action) throw EOleException("The action of this information object no longer exists", E_UNEXPECTED, "");
  return action;
}

// ---- IActionInfo.

bool TActionInfoBase::GetEnabled() { return Action()->GetEnabled(); }
void TActionInfoBase::SetEnabled(bool value) { Action()->SetEnabled(value); }
bool TActionInfoBase::GetIgnoreFailure() { return Action()->GetIgnoreFailure(); }
void TActionInfoBase::SetIgnoreFailure(bool value) { Action()->SetIgnoreFailure(value); }
std::string TActionInfoBase::GetDescription() { return Action()->GetDescription(); }
void TActionInfoBase::SetDescription(const std::string& value) { Action()->SetDescription(value); }
std::string TActionInfoBase::GetComment() { return Action()->GetActionComment(); }
void TActionInfoBase::SetComment(const std::string& value) { Action()->SetActionComment(value); }
int32_t TActionInfoBase::GetPauseInterval() { return static_cast<int32_t>(Action()->GetPauseInterval()); }
// The interface is signed and the action's setter unsigned: -1 is passed on as 4294967295, and the
// cast in the getter turns that number back into -1. The retry count and the retry pause are
// converted the same way.
void TActionInfoBase::SetPauseInterval(int32_t value) { Action()->SetPauseInterval(static_cast<uint32_t>(value)); }
int32_t TActionInfoBase::GetMaxRetryAttempts() { return static_cast<int32_t>(Action()->GetMaxRetryAttempts()); }
void TActionInfoBase::SetMaxRetryAttempts(int32_t value) { Action()->SetMaxRetryAttempts(static_cast<uint32_t>(value)); }
int32_t TActionInfoBase::GetRetryPauseInterval() { return static_cast<int32_t>(Action()->GetRetryPauseInterval()); }
void TActionInfoBase::SetRetryPauseInterval(int32_t value) {
  Action()->SetRtryPauseInterval(static_cast<uint32_t>(value));
}
bool TActionInfoBase::GetSuppressStatusMessages() { return Action()->GetSuppressStatusMessages(); }
void TActionInfoBase::SetSuppressStatusMessages(bool value) { Action()->SetSuppressStatusMessages(value); }
std::string TActionInfoBase::GetLogToVariable() { return Action()->GetLogToVariable(); }
void TActionInfoBase::SetLogToVariable(const std::string& value) { Action()->SetLogToVariable(value); }

std::string TActionInfoBase::GetExecuteConditionScriptText() {
  // An action may have no condition object; its script text and language then read as empty.
  auto condition = Action()->GetCondition();
  return condition ? condition->GetScript() : std::string();
}

void TActionInfoBase::SetExecuteConditionScriptText(const std::string& value) {
  // Without a condition object the write is dropped and none is created, so a later read still
  // gives an empty text.
  if (auto condition = Action()->GetCondition()) condition->SetScript(value);
}

std::string TActionInfoBase::GetExecuteConditionScriptLang() {
  auto condition = Action()->GetCondition();
  return condition ? condition->GetScriptLanguage() : std::string();
}

void TActionInfoBase::SetExecuteConditionScriptLang(const std::string& value) {
  if (auto condition = Action()->GetCondition()) condition->SetScriptLanguage(value);
}

std::string TActionInfoBase::GetCopyright() {
  Action();
  return TKWAction::GetCopyRight();
}

bool TActionInfoBase::GetCanTimeout() { return Action()->GetCanTimeout(); }

bool TActionInfoBase::GetEnableTimeout() {
  // The time-out options are not part of TKWAction itself, hence the cast to an interface that
  // only some actions implement. GetCanTimeout above does not depend on it and asks the action
  // directly.
  auto timeout = std::dynamic_pointer_cast<IKWTimeoutAction>(Action());
  return timeout && timeout->GetEnableTimeout();
}

void TActionInfoBase::SetEnableTimeout(bool value) {
  if (auto timeout = std::dynamic_pointer_cast<IKWTimeoutAction>(Action())) timeout->SetEnableTimeout(value);
}

int32_t TActionInfoBase::GetTimeoutLength() {
  auto timeout = std::dynamic_pointer_cast<IKWTimeoutAction>(Action());
  return timeout ? timeout->GetTimeoutLength() : 0;
}

void TActionInfoBase::SetTimeoutLength(int32_t value) {
  if (auto timeout = std::dynamic_pointer_cast<IKWTimeoutAction>(Action())) timeout->SetTimeoutLength(value);
}

std::shared_ptr<ICustomEnvironmentBlock> TActionInfoBase::GetEnvironmentBlock() {
  // The action is asked on each call, so its own block takes precedence even after a substitute
  // has been made. It also means that a vanished action raises here although a substitute is still
  // held.
  if (auto own = Supports<ICustomEnvironmentBlock>(Action()->GetEnvironmentBlock())) return own;
  // Made once and kept, so that entries written through one request are found again through the
  // next.
  if (!environmentBlock_) environmentBlock_ = std::make_shared<TCustomEnvironmentBlock>();
  return environmentBlock_;
}

// ---- IActionInfoPrivate.

void TActionInfoBase::PrivateSendLogMessage(const std::string& text, uint32_t tag) {
  Action()->SendMessage(text, TagOf(tag));
}

void TActionInfoBase::PrivateSendProgressMessage(const std::string& text, int32_t progress) {
  Action()->SendProgress(text, progress);
}

bool TActionInfoBase::PrivateExecuteScriptEvent(const std::string& eventName) {
  // The strong reference is held for the whole run, so the action outlives its own script even if
  // the script causes other owners to let go of it.
  auto action = Action();
  auto script = action->GetScriptByName(eventName);
  if (!script) return false;
  if (IsBlankText(script->GetScript())) return true;
  // Resets the two object parameters on every way out, exceptions included; otherwise the script's
  // parameters would go on holding the action's object and the property store after the run. It is
  // declared after action and script and therefore destroyed before them, while its reference is
  // still valid.
  struct TClearParams {
    IKWActionScript& script;
    ~TClearParams() {
      for (const char* name : {"Action", "ActionProperties"}) {
        if (auto param = script.GetParams()->GetParamByName(name)) param->SetValue(TVariant::Null());
      }
    }
  } clear{*script};
  // The parameters are set after the guard exists: if setting the second one throws, the first is
  // still cleared.
  SetScriptParam(*script, "Action", ScriptObjectOf(action->Self()));
  SetScriptParam(*script, "ActionProperties", TVariant::FromDispatch(properties_));
  // Receives the script's own result, which is not passed on; the caller learns only what
  // ExecuteScript returns.
  TVariant result;
  return action->ExecuteScript(eventName, result);
}

std::string TActionInfoBase::PrivateExpandExpression(const std::string& text, bool raiseErrors) {
  return Action()->ExpandExpression(text, raiseErrors);
}

bool TActionInfoBase::PrivateTryExpandExpression(const std::string& propertyName, const std::string& text,
                                                 bool required, std::string& result) {
  // Expands into a local first, so on failure the caller's text stays as it was. This differs from
  // the validating variant, which empties it at the start. The action's method also takes the
  // output before the required flag.
  std::string expanded;
  if (!Action()->TryExpandExpression(propertyName, text, expanded, required)) return false;
  result = std::move(expanded);
  return true;
}

std::shared_ptr<IDispatch> TActionInfoBase::GetScriptEvents() {
  auto events = std::dynamic_pointer_cast<IKWCustomActionEvents>(Action());
  return events ? NewCustomActionEventsWrapper(events) : nullptr;
}

void TActionInfoBase::PrivateSendValidationErrorMessage(const std::string& caption, const std::string& message) {
  if (auto validation = std::dynamic_pointer_cast<IKWActionValidation>(Action())) {
    validation->AddValidationErrorMessage(caption, message);
  }
}

std::shared_ptr<IVariablesList> TActionInfoBase::PrivateGetVariablesList(bool updatableOnly) {
  auto action = Action();
  auto list = CreateClassObject<IVariablesList>(actionctx_class::kVariablesList);
  if (!list) throw Exception("Could not create the variables list");
  // The public list type has no way to add names, so filling goes through the builder interface. A
  // list without that interface is returned as created.
  if (auto* builder = dynamic_cast<IVariablesListBuilder*>(list.get())) {
    TStringList names;
    action->GetVariablesList(names, updatableOnly, TVariableScopes{}, false, TVariableTypes{});
    for (const std::string& name : names) builder->Add(name);
  }
  return list;
}

void TActionInfoBase::PrivateSetVariable(const std::string& name, const TVariant& value) {
  Action()->SetVariable(name, value);
}

std::shared_ptr<IDispatch> TActionInfoBase::PrivateGetOptionsObject(const std::string& category,
                                                                    const std::string& name) {
  // The options come from a service and not from the action; this call only makes the method raise
  // when the action is gone.
  Action();
  return OptionsWrapperOf(OptionsService()->GetOptionsObject(category, name));
}

bool TActionInfoBase::PrivateTryExpandExpressionValidate(const std::string& propertyName, const std::string& text,
                                                         bool required, std::string& result) {
  auto action = Action();
  auto validation = std::dynamic_pointer_cast<IKWActionValidation>(action);
  // Cleared before any exit, so each false return leaves an empty text and no value from an
  // earlier call.
  result.clear();
  // Without validation lines to write to, nothing is expanded and the value is no success.
  if (!validation) return false;
  std::string expanded;
  try {
    // Expansion is asked to raise its errors, because the exception's text is what becomes the
    // validation line.
    expanded = action->ExpandExpression(text, true);
  } catch (const std::exception& e) {
    validation->AddValidationErrorMessage(propertyName, ExceptionMessage(e));
    return false;
  }
  // If "$X$" expands to nothing for a required property Target, the line reads "Property Target
  // cannot be blank!" and the answer is false. When the property is not required, the same empty
  // text is a success.
  if (required && expanded.empty()) {
    validation->AddValidationErrorMessage(propertyName, "Property " + propertyName + " cannot be blank!");
    return false;
  }
  result = std::move(expanded);
  return true;
}

std::string TActionInfoBase::DecryptString(const std::string& text) { return Action()->DecryptString(text); }
std::string TActionInfoBase::EncryptString(const std::string& text) { return Action()->EncryptString(text); }
TVariant TActionInfoBase::PrivateGetVariable(const std::string& name) { return Action()->GetVariableValue(name); }
bool TActionInfoBase::GetIsStopSignalled() { return Action()->GetStopSignalled(); }

void TActionInfoBase::PrivateStartMessageGroup(const std::string& text) {
  // Custom code chooses only the text; the group type and the tag are fixed. No count of open
  // groups is kept here, so pairing each start with an end is up to the caller.
  Action()->StartMessageGroup(text, gtMessages, TStatusTag::Information);
}

void TActionInfoBase::PrivateEndMessageGroup() { Action()->EndMessageGroup(); }

void TActionInfoBase::PrivateSendOptionsValidationError(const std::string& message) {
  auto action = Action();
  auto validation = std::dynamic_pointer_cast<IKWActionValidation>(action);
  // Checked before the package lookup, so an action without validation lines ignores the call and
  // does not raise for a missing package.
  if (!validation) return;
  auto package = TCoreCustomActions::Services()->FindActionPackage(action->GetActionTypeID());
  if (!package) throw Exception("No action package holds the type " + action->GetActionTypeID());
  std::shared_ptr<IKWOptionsObject> options;
  // A package may define no options. The message is then still added, with a null options object
  // beside it.
  if (auto definition = package->GetOptions()) {
    options = OptionsService()->GetOptionsObject(definition->GetCategory(), definition->GetOptionTitle());
  }
  validation->AddOptionsValidationError(message, options);
}

void TActionInfoBase::PrivateSendStringMetric(const std::string& category, const std::string& name,
                                              const std::string& value) {
  // The last argument is fixed, so custom code has no say in it; the integer metric does the same.
  Action()->SendMetricString(category, name, value, false);
}

void TActionInfoBase::PrivateSendIntegerMetric(const std::string& category, const std::string& name, int32_t value) {
  Action()->SendMetricInt(category, name, value, false);
}

void TActionInfoBase::PrivateSetLogTitle(const std::string& text) { Action()->SetLogTitle(text); }

}  // namespace quillon
