/*
 * Publishes the base action's properties to reflection and carries its lifetime, identity,
 * options, titles, status and output monitors. AddChildObject files loaded children by kind, and
 * Loaded takes the object ID as the original ID that RestoreID goes back to. Seldom-used texts and
 * the injected action sit in an extras block, made when a setter has something to keep; readers
 * treat a missing block as empty. Status and run count are passed on to the injected action, and
 * ResetBuildStatus clears them down the tree. The error fields and monitors are guarded by
 * messageLock_, while the status and stop flags are atomics.
 */
#include "core/actions/base_action.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "core/actions/action_child_index.h"
#include "core/actions/action_list_edits.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_service.h"
#include "core/actions/breakpoint_interfaces.h"
#include "core/actions/image_manager.h"
#include "core/actions/output_monitor_interfaces.h"
#include "core/base/class_answer.h"
#include "core/base/datetime.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/contracts/action_context_interface.h"
#include "core/process/process.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/global_error.h"
#include "core/utils/string_checks.h"

namespace quillon {

namespace {

constexpr uint32_t kMaxPauseInterval = 18'000'000;  // five hours
// One flag for the whole process, atomic because actions on different threads may read it while
// the host sets it.
std::atomic<bool> gConsoleHost{false};

}  // namespace

// Reading helpers for the operations that answer through a non-const virtual.
#define QUILLON_ACTION_READ(Method) [](const TKWAction& a) { return const_cast<TKWAction&>(a).Method(); }

// The defaults given here equal the members' initial values, such as 1000 for the retry pause and
// true for Enabled. Change both together, or a value taken as default would differ from what a new
// action holds. Properties without a setter are read-only.
QUILLON_IMPLEMENT_CLASS(TKWAction) {
  c.Property("ID", &TKWAction::GetObjectID, &TKWAction::SetObjectID);
  c.Property("ActionTypeID", &TKWAction::GetActionTypeID,
             [](TKWAction& a, const std::string& v) { a.SetActionTypeID(v); });
  c.Property("Description", QUILLON_ACTION_READ(GetDescription), &TKWAction::SetDescription)
      .Stored(&TKWAction::CheckForCustomDescription);
  c.Property("IgnoreFailure", QUILLON_ACTION_READ(GetIgnoreFailure), &TKWAction::SetIgnoreFailure).Default(false);
  c.Property("Enabled", &TKWAction::GetEnabled, &TKWAction::SetEnabled).Default(true);
  c.Property("Locked", &TKWAction::GetLocked, &TKWAction::SetLocked).Default(false);
  c.Property("NodeCollapsed", &TKWAction::GetNodeCollapsed, &TKWAction::SetNodeCollapsed).Stored(false);
  c.Property("ActionLogTitle", QUILLON_ACTION_READ(GetActionLogTitle),
             [](TKWAction& a, const std::string& v) { a.SetActionLogTitle(v); })
      .Stored(&TKWAction::CheckForCustomLogTitle);
  c.Property("PauseInterval", &TKWAction::GetPauseInterval, &TKWAction::SetPauseInterval).Default(0);
  c.Property("ChildActionCount", &TKWAction::GetChildActionCount);
  c.Property("HasChildActions", &TKWAction::GetHasChildActions);
  c.Property("ActionName", &TKWAction::InternalGetActionName);
  c.Property("ActionComment", &TKWAction::GetActionComment, &TKWAction::SetActionComment);
  c.Property("SuppressStatusMessages", &TKWAction::GetSuppressStatusMessages, &TKWAction::SetSuppressStatusMessages)
      .Default(false);
  c.Property("LogToVariable", &TKWAction::GetLogToVariable, &TKWAction::SetLogToVariable).TypeName("TVariableName");
  c.Property("MaxRetryAttempts", &TKWAction::GetMaxRetryAttempts, &TKWAction::SetMaxRetryAttempts).Default(0);
  c.Property("RetryPauseInterval", &TKWAction::GetRetryPauseInterval, &TKWAction::SetRtryPauseInterval)
      .Default(1000);
  c.Property("ExpandActionLogTitle", &TKWAction::GetExpandActionLogTitle, &TKWAction::SetExpandActionLogTitle)
      .Default(true);
  c.Property("ActionTextColor", &TKWAction::GetActionTextColor, &TKWAction::SetActionTextColor)
      .Default(0)
      .SerializeIfForced();
  c.Property("ActionDescription", QUILLON_ACTION_READ(GetFormattedDescription), &TKWAction::SetFormattedDescriptionDud)
      .Stored(false)
      .SerializeIfForced();
  c.Property("InstanceID", &TKWAction::GetInstanceID);
  c.Property("LogActionProperties", &TKWAction::GetLogActionProperties, &TKWAction::SetLogActionProperties)
      .Default(false);
  c.Property("HideActionFromLog", &TKWAction::GetHideActionFromLog, &TKWAction::SetHideActionFromLog).Default(false);
  c.Property("ActionPackage", QUILLON_ACTION_READ(GetActionPackage));
  c.Property("ErrorCount", &TKWAction::GetErrorCount);
  c.Property("Errors", &TKWAction::GetErrors);
  c.Property("TimedOut", QUILLON_ACTION_READ(GetTimedOut));
  c.Property("RetryCount", &TKWAction::GetRetryCount);
}

#undef QUILLON_ACTION_READ

void RegisterBaseAction() { TSerializationRegistry::RegisterClass<TKWAction>(); }

// ---- Construction and destruction.

TKWAction::TKWAction() : originalActionID_(ObjectIDText()) {}

// The derived part of the object is already gone here, so virtual calls would reach the base
// versions. The report therefore names the action by its object ID and not by its description.
TKWAction::~TKWAction() {
  SetObjectStates(TObjectStates{osDestroying});
  if (status_.load() == bsRunning) {
    // An internal error, but a destructor must not throw: report it where the host collects
    // such errors, or on the standard error stream when it collects none.
    const std::string text = "Internal error: action " + GetObjectID() + " destroyed while running";
    try {
      ReportGlobalError(text);
    } catch (...) {
      std::cerr << text << '\n';
    }
  }
}

std::string TKWAction::GetCopyRight() {
  int year = 0, month = 0, day = 0;
  DecodeDate(Date(), year, month, day);
  return "Copyright (C) " + std::to_string(year) + " Quillon";
}

const ExposeMethodsAttribute& TKWAction::ScriptMethodsExposure() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const ExposeMethodsAttribute attribute(false, false, false, "");
  return attribute;
}

const ExposePropertiesAttribute& TKWAction::ScriptPropertiesExposure() {
  static const ExposePropertiesAttribute attribute(false, false, true, "OutputMonitors");
  return attribute;
}

// Every message an action sends asks for it: the one reference lock() takes is handed on
// rather than copied and dropped again.
std::shared_ptr<IKWAction> TKWAction::Self() {
  // Locking the weak reference gives an empty pointer when no shared owner exists, as in a
  // constructor or destructor, where shared_from_this would throw.
  return std::static_pointer_cast<TKWAction>(weak_from_this().lock());
}

std::shared_ptr<const IKWAction> TKWAction::Self() const {
  return std::static_pointer_cast<const TKWAction>(weak_from_this().lock());
}

TKWAction* TKWAction::AsAction(const std::shared_ptr<IKWAction>& action) { return AsAction(action.get()); }

// Null in gives null out. The pointer is borrowed and lasts no longer than the action itself;
// callers test it, because an IKWAction need not be built on TKWAction.
TKWAction* TKWAction::AsAction(const IKWAction* action) {
  return action ? const_cast<IKWAction*>(action)->BaseAction() : nullptr;
}

// ---- Serialization.

void TKWAction::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const auto& child : children_) proc(child);
  for (const auto& script : Scripts()) {
    // Scripts() makes the standard event scripts on first use, all blank; skipping blank ones
    // keeps them from being reported as content of the action.
    if (!IsBlankText(script->GetScript())) proc(script);
  }
  std::vector<std::shared_ptr<IKWActionOutputMonitor>> monitors;
  {
    // The list is copied under the lock and walked after its release, so proc never runs while
    // this method holds the message lock.
    std::lock_guard lock(messageLock_);
    monitors = monitors_;
  }
  for (const auto& monitor : monitors) {
    // A monitor that is not serializable is passed over silently.
    if (auto serializable = std::dynamic_pointer_cast<ISerializable>(monitor)) proc(serializable);
  }
}

void TKWAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  // A loaded project files its thousands of children through here: the casts are remembered
  // per class.
  if (auto action = ClassCast<IKWAction>(child)) {
    // An action built on TKWAction is attached through its virtual SetParent, so a type's override
    // takes part in loading. Another implementation of the interface has no such method here and
    // goes straight into the child list.
    if (auto* a = AsAction(action)) {
      a->SetParent(Self());
    } else {
      AddChildAction(action);
    }
  } else if (auto script = ClassCast<IKWActionScript>(child)) {
    AddChildScript(script);
  } else if (auto monitor = ClassCast<IKWActionOutputMonitor>(child)) {
    AddOutputMonitor(monitor);
  }
}

void TKWAction::Loaded() {
  TSerializableObject::Loaded();
  originalActionID_ = ObjectIDText();
  // Without a type ID the icon index stays as it was, normally -2, and GetImageIndex later looks
  // it up by class.
  if (!extras_ || extras_->actionTypeID.empty()) return;
  try {
    if (auto images = ActionImageManager()) imageIndex_ = images->GetImageIndexByTypeID(extras_->actionTypeID);
  } catch (const std::exception&) {
    // The value -1 also stops GetImageIndex from trying a lookup by class afterwards.
    imageIndex_ = -1;
  }
}

void TKWAction::ResetID() {
  // Must come before the base call, which replaces the ID. With ID A, the original becomes A and
  // the object gets a new ID B; RestoreID can then put A back. In the other order A would be lost.
  originalActionID_ = ObjectIDText();
  TSerializableObject::ResetID();
}

void TKWAction::ResetAllIDs() {
  TSerializableObject::ResetAllIDs();
  // Read after the base call, unlike in ResetID: the original ID becomes whatever ID the object
  // has now, so a later RestoreID does not bring back the earlier one.
  originalActionID_ = ObjectIDText();
}

void TKWAction::RestoreID() {
  SetObjectID(originalActionID_.Text());
  TSerializableObject::RestoreID();
}

// ---- Identity.

std::string TKWAction::GetOriginalActionID() const { return originalActionID_.Text(); }
void TKWAction::SetOriginalActionID(const std::string& value) { originalActionID_.Assign(value); }
std::string TKWAction::GetActionTypeID() const { return extras_ ? extras_->actionTypeID : std::string(); }
void TKWAction::SetActionTypeID(const std::string& value) {
  // An empty value on an action without extras has nothing to store, so no block is made for it.
  // Once the block exists, an empty value must still be written, or the old text could not be
  // cleared. The other setters of extras follow the same rule.
  if (extras_ || !value.empty()) Extras().actionTypeID = value;
}

// The run count follows the ID with no separator, so ID X with a run count of 3 gives X3. The text
// changes whenever the count does, so it does not serve as a lasting key.
std::string TKWAction::GetInstanceID() const { return GetObjectID() + std::to_string(runCount_); }

std::string TKWAction::GetParentActionID() const {
  auto parent = GetParent();
  // A parent that has no parent itself is the root, which is not reported: both the root and its
  // direct children answer an empty text. ParentActionIDText and GetParentInstanceID apply the
  // same test.
  if (!parent || !parent->GetParent()) return {};
  return parent->GetObjectID();
}

TShortText TKWAction::ParentActionIDText() const {
  auto parent = GetParent();
  if (!parent || !parent->GetParent()) return {};
  if (auto* p = AsAction(parent)) return p->ObjectIDText().ShortText();
  return TShortText(parent->GetObjectID());
}

std::string TKWAction::GetParentInstanceID() const {
  auto parent = GetParent();
  if (!parent || !parent->GetParent()) return {};
  if (auto* p = AsAction(parent)) return p->GetInstanceID();
  // A parent not built on TKWAction has no run count to ask for, so its bare object ID stands in
  // for the instance ID.
  return parent->GetObjectID();
}

std::string TKWAction::GetEffectiveLockID() const {
  std::string id = GetObjectLockID();
  return id.empty() ? GetObjectID() : id;
}

// Asked for by scripts and editors only, never by a run: looked up each time rather than kept
// by each of the thousands of actions a project holds.
std::string TKWAction::GetActionPackage() {
  try {
    return ActionServiceInternal()->GetPackageByName(InternalGetActionName());
  } catch (const std::exception&) {
    // No registry in this program: the action comes from no package.
  }
  return {};
}

// ---- Options.

bool TKWAction::GetEnabled() const { return enabled_; }
void TKWAction::SetEnabled(bool value) {
  // Setting the value the action already has does not count as an edit of the list.
  if (enabled_ == value) return;
  NoteActionListEdit();
  enabled_ = value;
}
bool TKWAction::GetFiltered() const { return filtered_; }
void TKWAction::SetFiltered(bool value) { filtered_ = value; }
bool TKWAction::GetLocked() const { return locked_; }
void TKWAction::SetLocked(bool value) { locked_ = value; }
// The stored wish is kept even when the type cannot ignore failures; it is masked on reading, so
// the raw field may be true while this answers false.
bool TKWAction::GetIgnoreFailure() { return ignoreFailure_ && GetCanIgnoreFailure(); }
void TKWAction::SetIgnoreFailure(bool value) { ignoreFailure_ = value; }
uint32_t TKWAction::GetPauseInterval() const { return pauseInterval_; }
// A larger value is cut without an error: 20,000,000 milliseconds is kept as 18,000,000.
void TKWAction::SetPauseInterval(uint32_t value) { pauseInterval_ = std::min(value, kMaxPauseInterval); }
uint32_t TKWAction::GetMaxRetryAttempts() const { return maxRetryAttempts_; }
void TKWAction::SetMaxRetryAttempts(uint32_t value) { maxRetryAttempts_ = value; }
uint32_t TKWAction::GetRetryPauseInterval() const { return retryPauseInterval_; }
void TKWAction::SetRtryPauseInterval(uint32_t value) { retryPauseInterval_ = value; }
bool TKWAction::GetNodeCollapsed() const { return nodeCollapsed_; }
void TKWAction::SetNodeCollapsed(bool value) { nodeCollapsed_ = value; }
int32_t TKWAction::GetImageIndex() const {
  if (imageIndex_ == -2) {
    // Set before the lookup, so that a missing image manager or an exception leaves -1 and the
    // lookup is not repeated on each read. Afterwards -1 means no icon, while -2 means not yet
    // asked.
    imageIndex_ = -1;
    try {
      if (auto images = ActionImageManager()) imageIndex_ = images->GetImageIndexByClass(ClassType());
    } catch (const std::exception&) {
      // No registry in this program: the action has no icon.
    }
  }
  return imageIndex_;
}
void TKWAction::SetimageIndex(int32_t value) { imageIndex_ = value; }
uint32_t TKWAction::GetActionTextColor() const { return actionTextColor_; }
void TKWAction::SetActionTextColor(uint32_t value) { actionTextColor_ = value; }
std::string TKWAction::GetActionComment() const { return extras_ ? extras_->actionComment : std::string(); }
void TKWAction::SetActionComment(const std::string& value) {
  if (extras_ || !value.empty()) Extras().actionComment = value;
}
bool TKWAction::GetLogActionProperties() const { return logActionProperties_; }
void TKWAction::SetLogActionProperties(bool value) { logActionProperties_ = value; }
bool TKWAction::GetHideActionFromLog() const { return hideActionFromLog_; }
void TKWAction::SetHideActionFromLog(bool value) { hideActionFromLog_ = value; }
bool TKWAction::GetExpandActionLogTitle() const { return expandActionLogTitle_; }
void TKWAction::SetExpandActionLogTitle(bool value) { expandActionLogTitle_ = value; }
bool TKWAction::GetSuppressStatusMessages() const { return suppressStatusMessages_; }
void TKWAction::SetSuppressStatusMessages(bool value) { suppressStatusMessages_ = value; }
std::string TKWAction::GetLogToVariable() const { return LogToVariable(); }
void TKWAction::SetLogToVariable(const std::string& value) {
  if (extras_ || !value.empty()) Extras().logToVariable = value;
}

const std::string& TKWAction::LogToVariable() const {
  // Gives the reference something lasting to point to when there are no extras. With extras the
  // reference is to the stored text itself, so it follows later changes.
  static const std::string none;
  return extras_ ? extras_->logToVariable : none;
}
// An action that runs another action list cannot have its failure ignored, whatever its
// IgnoreFailure option holds.
bool TKWAction::GetCanIgnoreFailure() { return GetActionType() != atRunActionListAction; }
std::string TKWAction::GetImpersonateUserPassword() const {
  return extras_ ? extras_->impersonatePassword : std::string();
}
void TKWAction::SetImpersonateUserPassword(const std::string& value) {
  if (extras_ || !value.empty()) Extras().impersonatePassword = value;
}

// For writers: it allocates the block when missing. Readers test extras_ instead, so that merely
// asking for a text does not cost every action a block.
TActionExtras& TKWAction::Extras() {
  if (!extras_) extras_ = std::make_unique<TActionExtras>();
  return *extras_;
}

// ---- Description and log title.

std::string TKWAction::GetDescription() {
  if (extras_ && !extras_->customDescription.empty()) return extras_->customDescription;
  return GetFormattedDescription();
}

void TKWAction::SetDescription(const std::string& value) {
  // An empty text leaves no custom description, as one equal to the formatted one does not.
  if (!extras_ && value.empty()) return;
  std::string& custom = Extras().customDescription;
  custom = value;
  // A text that matches the formatted description is not kept as custom, so the description goes
  // on following the properties. If the formatted text is "Copy a" and "Copy a" is set, a later
  // change to "Copy b" shows through; a kept copy would have frozen the old text.
  if (SameText(custom, GetFormattedDescription())) custom.clear();
}

std::string TKWAction::GetActionLogTitle() {
  // The title falls back in steps: the custom title, then the custom description, then the
  // formatted description.
  if (extras_ && !extras_->customLogTitle.empty()) return extras_->customLogTitle;
  return GetDescription();
}

// The result refers either to the stored title or to the argument, so description must outlive its
// use. Binding the result of a call with a temporary to a reference would leave it dangling.
const std::string& TKWAction::ActionLogTitleGiven(const std::string& description) const {
  if (extras_ && !extras_->customLogTitle.empty()) return extras_->customLogTitle;
  return description;
}

void TKWAction::SetActionLogTitle(const std::string& value) {
  // A title equal to the current description is stored as empty, so the title keeps following the
  // description.
  std::string title = value == GetDescription() ? std::string() : value;
  if (extras_ || !title.empty()) Extras().customLogTitle = std::move(title);
  if (GetIsRunning()) {
    // The title is read again rather than passing value on: after an empty value the log receives
    // the description, not a blank title.
    if (auto context = GetActionContext()) context->SendSetActionLogTitleMessage(Self(), GetActionLogTitle());
  }
}

// Asks for expansion without exceptions, so that a bad reference in the description does not raise
// a second error while the first is being described.
std::string TKWAction::GetErrorActionDescription() { return SafeExpandExpression(GetDescription(), false); }

bool TKWAction::CheckForCustomDescription() const {
  // SetDescription made this comparison when the text was set, but the formatted description may
  // have come to match it since, as properties change. The const_cast is needed because the
  // virtual getter is not const.
  return extras_ && !extras_->customDescription.empty() &&
         !SameText(extras_->customDescription, const_cast<TKWAction*>(this)->GetFormattedDescription());
}

bool TKWAction::CheckForCustomLogTitle() const {
  return extras_ && !extras_->customLogTitle.empty() &&
         extras_->customLogTitle != const_cast<TKWAction*>(this)->GetDescription();
}

// ---- Status and run state.

TKWActionStatus TKWAction::GetActionStatus() const { return status_.load(); }

void TKWAction::SetActionStatus(TKWActionStatus value) {
  status_ = value;
  // The injected action passes the status on to its own injected action in turn, so injections
  // must not form a loop, which would recurse without end.
  if (IKWAction* injected = Injected()) injected->SetActionStatus(value);
}

std::string TKWAction::GetStatusText() {
  switch (GetActionStatus()) {
    case bsBreak: return "Paused";
    case bsRunning: return "Running";
    case bsSkipped:
    case bsCompletedSkipped: return "Skipped";
    // The count appears from the second run on: one run reads "Completed", three read "Completed x
    // 3".
    case bsCompleted: return runCount_ >= 2 ? "Completed x " + std::to_string(runCount_) : "Completed";
    case bsError: return "Error";
    case bsErrorIgnored: return "Error Ignored";
    // The ready state, like any other state not listed, has no text.
    default: return {};
  }
}

bool TKWAction::GetIsRunning() const { return GetActionStatus() == bsRunning; }
int32_t TKWAction::GetRunCount() const { return runCount_; }

void TKWAction::SetRunCount(int32_t value) {
  runCount_ = value;
  // SetRunCount belongs to TKWAction and not to the interface, so an injected action of another
  // implementation is left out.
  if (auto* injected = AsAction(Injected())) injected->SetRunCount(value);
}

uint32_t TKWAction::GetRetryCount() const { return retryCount_; }
void TKWAction::SetRetryCount(uint32_t value) { retryCount_ = value; }

int32_t TKWAction::GetErrorCount() const {
  // Messages may arrive from any thread and change the count, so it is read under the same lock;
  // GetErrors copies its text under that lock too.
  std::lock_guard lock(messageLock_);
  return errorCount_;
}

std::string TKWAction::GetErrors() const {
  std::lock_guard lock(messageLock_);
  return errors_;
}

void TKWAction::SetErrors(const std::string& value) {
  std::lock_guard lock(messageLock_);
  errors_ = value;
}

bool TKWAction::GetStopSignalled() const { return stopSignalled_.load(); }
bool TKWAction::IsStopSignalled() { return stopSignalled_.load(); }
// During the pause after a run the action can be ended even if its own work never allowed it.
bool TKWAction::GetCanTerminate() { return canTerminate_.load() || GetIsPausingAfterRun(); }

void TKWAction::SetCanTerminate(bool value) {
  // The exchange returns the previous value in one step, so when two threads set the same new
  // value at once, just one of them raises the callback. The callback runs on the thread that made
  // the change.
  if (canTerminate_.exchange(value) == value) return;
  if (canTerminateChanged_) canTerminateChanged_(value);
}

TCanTerminateChangedCallback TKWAction::GetCanTerminateChanged() const { return canTerminateChanged_; }
void TKWAction::SetCanTerminateChanged(TCanTerminateChangedCallback callback) {
  canTerminateChanged_ = std::move(callback);
}

void TKWAction::ResetBuildStatus() {
  // This and SetActionStatus already reach the injected action; the call further down resets its
  // remaining state.
  SetRunCount(0);
  retryCount_ = 0;
  SetActionStatus(bsReady);
  {
    // Held for the two error fields alone and released before the injected action, the type's own
    // Reset and the children are called.
    std::lock_guard lock(messageLock_);
    errorCount_ = 0;
    errors_.clear();
  }
  filtered_ = false;
  // The same value the member starts with, so progress reporting begins again as in a new action.
  lastProgress_ = 254;
  if (auto* injected = AsAction(Injected())) injected->ResetBuildStatus();
  // Types with run state of their own implement this interface; their Reset runs after the base
  // fields are cleared and before the children are reset.
  if (auto* reset = dynamic_cast<IKWActionNeedsRuntimeReset*>(this)) reset->Reset();
  for (const auto& child : children_) {
    if (auto* c = AsAction(child)) c->ResetBuildStatus();
  }
}

// Lighter than ResetBuildStatus: it calls the Reset of the types that have one and leaves status,
// counts and errors as they are. With resetSelf false the action itself is passed over, but its
// children and everything below them are still reset.
void TKWAction::ResetChildrenAtRuntime(bool resetSelf) {
  if (resetSelf) {
    // Every action of a list is asked as its run starts: the cast is remembered per class.
    if (auto* reset = ClassCast<IKWActionNeedsRuntimeReset>(this)) reset->Reset();
  }
  for (const auto& child : children_) {
    if (auto* c = AsAction(child)) c->ResetChildrenAtRuntime(true);
  }
}

void TKWAction::Inject(const std::shared_ptr<IKWAction>& action) {
  // A null action removes the injected one, and is ignored when there are no extras to clear. The
  // action holds a counted reference, so the injected action stays alive until it is replaced.
  if (extras_ || action) Extras().injected = action;
}

std::shared_ptr<IKWAction> TKWAction::GetInjected() const { return extras_ ? extras_->injected : nullptr; }

std::shared_ptr<IKWActionContext> TKWAction::GetActionContext() const { return context_; }
std::string TKWAction::GetCurrentActionListID() const { return currentActionListID_.Text(); }

// ---- Monitors.

TKWOutputMonitorList TKWAction::GetOutputMonitors() const {
  std::lock_guard lock(messageLock_);
  return monitors_;
}

void TKWAction::AddOutputMonitor(const std::shared_ptr<IKWActionOutputMonitor>& monitor) {
  if (!monitor) return;
  std::lock_guard lock(messageLock_);
  // There is no check for duplicates: a monitor added twice stands in the list twice.
  monitors_.push_back(monitor);
}

void TKWAction::SuspendMonitoring() {
  std::lock_guard lock(messageLock_);
  // A count rather than a flag, so suspensions nest: after two of them, one resume still leaves
  // monitoring suspended.
  ++monitoringSuspended_;
}

void TKWAction::ResumeMonitoring() {
  std::lock_guard lock(messageLock_);
  // A resume without a matching suspend is ignored; a negative count would cancel out the next
  // suspension.
  if (monitoringSuspended_ > 0) --monitoringSuspended_;
}

// ---- Other.

std::shared_ptr<IProcess> TKWAction::CreateProcess() { return TProcess::NewProcess(); }

// Blocks the calling thread for the whole time, and a termination does not cut it short; an action
// that must end early waits on TerminateEvent instead.
void TKWAction::Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void TKWAction::Synchronize(const std::function<void()>& method) {
  auto context = GetActionContext();
  // Without a run context the method is not called at all, even in a console host, so callers must
  // not rely on its effects outside a run.
  if (!context) return;
  if (IsConsoleHost()) {
    // A console host runs the method at once on the calling thread; otherwise the run context is
    // asked to carry it out.
    method();
  } else {
    context->Synchronize(method);
  }
}

bool TKWAction::IsConsoleHost() { return gConsoleHost.load(); }
void TKWAction::SetConsoleHost(bool value) { gConsoleHost = value; }

}  // namespace quillon
