#include "core/stepping/action_context.h"

#include <algorithm>
#include <charconv>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/class_answer.h"
#include "core/base/exception.h"
#include "core/base/shown_name.h"
#include "core/base/variant.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/contracts/target_interface.h"
#include "core/messaging/message_records.h"
#include "core/stepping/base_action_or_null.h"
#include "core/stepping/run_step_owner.h"
#include "core/stepping/step_scripts.h"
#include "core/stepping/targets_running.h"
#include "core/utils/lock_list.h"

namespace quillon {

namespace {

constexpr std::size_t kGuidTextLength = 38;

int32_t RunCountOf(const std::shared_ptr<IKWAction>& action) {
  TKWAction* base = BaseActionOrNull(action);
  return base ? base->GetRunCount() : 0;
}

TShortText IDOf(const IKWAction& action, const TKWAction* base) {
  return base ? base->ObjectIDText().ShortText() : TShortText(action.GetObjectID());
}

TShortText IDOf(const TKWAction& base) { return base.ObjectIDText().ShortText(); }
TShortText OriginalIDOf(const TKWAction& base) { return base.OriginalActionIDText().ShortText(); }

const TShortText kNoText;

// Told apart by their shared block, which no other action can have while the link holds it:
// neither a reference nor a lock of the action is needed.
bool IsAction(const std::weak_ptr<IKWAction>& link, const std::shared_ptr<IKWAction>& action) {
  return !link.owner_before(action) && !action.owner_before(link);
}

}  // namespace

std::pair<std::string, int32_t> SplitParentInstanceID(const std::string& parentInstanceID) {
  std::string id = parentInstanceID.substr(0, std::min(parentInstanceID.size(), kGuidTextLength));
  int32_t instance = 0;
  if (parentInstanceID.size() > kGuidTextLength) {
    const char* first = parentInstanceID.data() + kGuidTextLength;
    const char* last = parentInstanceID.data() + parentInstanceID.size();
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(first, last, parsed);
    if (error == std::errc() && end == last) instance = parsed;
  }
  return {std::move(id), instance};
}

TActionContext::TActionContext(std::shared_ptr<IKWApplicationInstance> applicationInstance,
                               std::shared_ptr<ITargetRunnerStateSetter> state, TRunStepOwner& owner,
                               std::shared_ptr<TStepScripts> stepScripts)
    : applicationInstance_(std::move(applicationInstance)),
      state_(std::move(state)),
      owner_(owner),
      stepScripts_(std::move(stepScripts)),
      runningList_(std::make_shared<TTargetsRunning>()) {
  if (applicationInstance_) {
    if (std::shared_ptr<IMessageChannel> channel = applicationInstance_->GetActionMessageChannel()) {
      queue_.emplace(channel->GetQueue());
    }
  }
}

void TActionContext::SetTarget(std::shared_ptr<ITarget> target) {
  std::lock_guard lock(targetLock_);
  target_ = std::move(target);
  // A list made at the address of one gone since must not find that one's TargetID.
  quotedTarget_ = nullptr;
}

void TActionContext::SetRunningList(std::shared_ptr<ITargetsRunning> runningList) {
  runningList_ = runningList ? std::move(runningList) : std::make_shared<TTargetsRunning>();
}

// ---- The list's values.

TShortText TActionContext::ListCurrentID() const { return target_ ? target_->GetIDText().ShortText() : TShortText(); }
const TShortText& TActionContext::QuotedListCurrentID() {
  return target_ ? quotedListID_.Of(target_->GetIDText()) : kNoText;
}
TShortText TActionContext::ListID() const { return target_ ? target_->GetTargetIDText() : TShortText(); }
const TShortText& TActionContext::QuotedListID() {
  if (!target_) {
    quotedTarget_ = nullptr;
    quotedListTargetID_ = TShortText();
    return quotedListTargetID_;
  }
  // The count read first: a change made meanwhile leaves it behind, and the next message reads again.
  const uint32_t changes = target_->GetTargetIDChanges();
  if (quotedTarget_ != target_.get() || quotedTargetIDChanges_ != changes) {
    quotedListTargetID_ = target_->GetTargetIDText();
    quotedTarget_ = target_.get();
    quotedTargetIDChanges_ = changes;
  }
  return quotedListTargetID_;
}
int32_t TActionContext::ListInstance() const { return target_ ? target_->GetRunInstance() : 0; }
std::string TActionContext::GetCurrentActionListID() { return target_ ? target_->GetObjectID() : std::string(); }
void TActionContext::CopyCurrentActionListID(TIdText& id) {
  if (target_) {
    id = target_->GetIDText();
  } else {
    id.Assign({});
  }
}

std::string TActionContext::LogTitleOf(TKWAction& action) {
  std::string title = action.GetActionLogTitle();
  if (!action.GetExpandActionLogTitle()) return title;
  try {
    return action.ExpandExpression(title, true);
  } catch (const std::exception&) {
    return title;
  }
}

std::string TActionContext::EndLogTitleOf(TKWAction& action, ActionRef ref) {
  const bool sameStep =
      startTitle_.kept && IsAction(startTitleAction_, ref) && startTitleRunCount_ == action.GetRunCount();
  if (!sameStep) return LogTitleOf(action);
  std::string title = action.GetActionLogTitle();
  if (!action.GetExpandActionLogTitle()) return title;
  try {
    // The start kept its expansion only of a title that referred to something and was read
    // plainly: handed the same text, with each variable reading the same, ExpandExpression
    // would give that expansion again.
    const std::shared_ptr<IVariableNameSpace> nameSpace = action.GetVariableNameSpace();
    std::string rewritten;
    if (nameSpace && !title.empty() &&
        PlainTextReadsTheSame(startTitle_, action.ActionText(title, rewritten), *nameSpace)) {
      return startTitle_.expanded;
    }
    return action.ExpandExpression(title, true);
  } catch (const std::exception&) {
    return title;
  }
}

TShortText TActionContext::QuotedParentID(const std::shared_ptr<IKWAction>& parent) {
  // An action at the top of its list quotes none: its parent is the list's root.
  if (!parent) return {};
  if (TKWAction* base = BaseActionOrNull(parent)) {
    return base->HasParent() ? quotedParentID_.Of(base->ObjectIDText()) : TShortText();
  }
  return parent->GetParent() ? TShortText(parent->GetObjectID()) : TShortText();
}

TShortText TActionContext::ClassNameOf(TKWAction& base) {
  // Package-defined actions are told apart by their type ID, not their shared class.
  if (ClassImplements<IKWCustomUserAction>(base)) return TShortText(base.GetActionTypeID());
  TObject* implementation = base.GetObjectImplmentation();
  return TShortText(implementation ? implementation->ClassName() : base.ClassName());
}

// ---- IKWActionContext.

void TActionContext::SendProgress(ActionRef action, const std::string& statusText, int32_t progress) {
  if (!action) return;
  TKWAction* base = BaseActionOrNull(action);
  Post<TCoreActionProgressMessage>(IDOf(*action, base), base ? OriginalIDOf(*base) : TShortText(), ListID(),
                                   statusText, std::clamp(progress, 0, 100), TStatusTag::Information);
}

void TActionContext::SendMessage(ActionRef action, std::string text, TStatusTag tag) {
  TKWAction* base = BaseActionOrNull(action);
  if (!base || base->GetSuppressStatusMessages()) return;
  if (OnQuotingThread()) {
    // Most messages come from the step's own action on the runner's thread, between its start
    // and its end message: the IDs those quote serve here as well.
    Post<TCoreActionStatusMessage>(quotedActionID_.Of(base->ObjectIDText()), base->GetRunCount(), ClassNameOf(*base),
                                   QuotedListCurrentID(), QuotedListID(), ListInstance(), tag, std::move(text),
                                   base->GetHideActionFromLog(), base->GetIgnoreFailure());
    return;
  }
  Post<TCoreActionStatusMessage>(IDOf(*base), base->GetRunCount(), ClassNameOf(*base), ListCurrentID(),
                                 ListID(), ListInstance(), tag, std::move(text), base->GetHideActionFromLog(),
                                 base->GetIgnoreFailure());
}

void TActionContext::SendMetricInt(ActionRef action, const std::string& category, const std::string& metric,
                                   int32_t value, bool singleton) {
  if (!action) return;
  Post<TCoreMetricsDataMessage>(IDOf(*action, BaseActionOrNull(action)), RunCountOf(action), category, metric,
                                mtInt, singleton, "", value, 0);
}

void TActionContext::SendMetricString(ActionRef action, const std::string& category, const std::string& metric,
                                      const std::string& value, bool singleton) {
  if (!action) return;
  Post<TCoreMetricsDataMessage>(IDOf(*action, BaseActionOrNull(action)), RunCountOf(action), category, metric,
                                mtString, singleton, value, 0, 0);
}

void TActionContext::SendActionGroupEndMessage(ActionRef action, bool result) {
  TKWAction* base = BaseActionOrNull(action);
  if (!base) return;
  std::shared_ptr<IKWAction> parent = action->GetParent();
  Post<TCoreActionEndGroupMessage>(IDOf(*base), base->GetRunCount(), OriginalIDOf(*base),
                                   action->GetActionStatus(), result, base->ParentActionIDText(), RunCountOf(parent),
                                   ListCurrentID(), ListInstance());
}

void TActionContext::SendActionPausingMessage(ActionRef action) {
  TKWAction* base = BaseActionOrNull(action);
  if (!base) return;
  if (state_) {
    state_->SetCurrentActionCanSkipPause(true);
    state_->SendStateUpdate();
  }
  Post<TCoreActionPausingMessage>(base->GetPauseInterval());
}

void TActionContext::SendActionContinuingMessage(ActionRef /*action*/) { Post<TCoreActionContinuingMessage>(); }

void TActionContext::SendSetLogTitleMessage(const std::string& title) { Post<TCoreBuildSetLogTitleMessage>(title); }

void TActionContext::SendSetActionLogTitleMessage(ActionRef action, const std::string& title) {
  if (!action) return;
  Post<TCoreActionSetLogTitleMessage>(IDOf(*action, BaseActionOrNull(action)), RunCountOf(action), ListCurrentID(),
                                      ListInstance(), title);
}

void TActionContext::SendExportLogMessage() {
  std::shared_ptr<IKWAction> next = owner_.GetNextAction();
  Post<TCoreBuildExportLogMessage>(next ? IDOf(*next, BaseActionOrNull(next)) : TShortText());
}

void TActionContext::SendStartMessageGroup(ActionRef action, const std::string& groupName,
                                           TMessageGroupType groupType, TStatusTag tag) {
  TKWAction* base = BaseActionOrNull(action);
  if (!base) return;
  groupMsgStack_.push_back(groupName);
  Post<TCoreActionStartMessageGroupMessage>(IDOf(*base), base->GetRunCount(), ListCurrentID(),
                                            ListInstance(), groupType, groupName, tag, base->GetHideActionFromLog());
}

void TActionContext::SendEndMessageGroup(ActionRef action, TStatusTag tag) {
  TKWAction* base = BaseActionOrNull(action);
  if (!base) return;
  std::string groupName;
  if (!groupMsgStack_.empty()) {
    groupName = std::move(groupMsgStack_.back());
    groupMsgStack_.pop_back();
  }
  Post<TCoreActionEndMessageGroupMessage>(IDOf(*base), groupName, base->GetRunCount(), ListCurrentID(),
                                          ListInstance(), tag, base->GetHideActionFromLog());
}

std::shared_ptr<IKWProject> TActionContext::GetProject() {
  return applicationInstance_ ? applicationInstance_->GetProject() : nullptr;
}

bool TActionContext::ExecuteScript(ActionRef action, const std::string& scriptName, TVariant& scriptResult) {
  if (!stepScripts_) return false;
  std::string errorText;
  return stepScripts_->ExecuteScript(action, scriptName, errorText, scriptResult);
}

void TActionContext::Synchronize(const std::function<void()>& method) {
  if (syncMethod_) syncMethod_(method);
}

void TActionContext::LockObject(const std::string& lockID) { LockList()->Lock(lockID); }

void TActionContext::UnLockObject(const std::string& lockID) { LockList()->Unlock(lockID); }

bool TActionContext::GetBuildStoppedResult() { return state_ ? state_->GetBuildStoppedResult() : true; }

bool TActionContext::GetBuildStopped() { return state_ ? state_->GetBuildStopped() : false; }

bool TActionContext::GetExceptionOccurred() { return owner_.GetExceptionOccurred(); }

// ---- The runner's run messages.

void TActionContext::SendStartActionMessage(ActionRef action) {
  if (TKWAction* base = BaseActionOrNull(action)) SendStartActionMessage(*base, action);
}

void TActionContext::SendStartActionMessage(TKWAction& base, ActionRef action, std::string* startTitle) {
  quotingThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  endTitle_.reset();
  std::shared_ptr<IKWAction> parent = action->GetParent();
  TShortText parentID = QuotedParentID(parent);
  if (parentID.empty() && target_ && target_->GetIsPseudoActionList() && parent) {
    parentID = IDOf(*parent, BaseActionOrNull(parent));
  }
  // A title without a text of its own is the description: made once for both.
  std::string description = action->GetDescription();
  const std::string* given = &base.ActionLogTitleGiven(description);
  // A title of its own is the action's to change, and the expansion may run what changes it.
  std::string ownTitle;
  if (given != &description) given = &(ownTitle = *given);
  // A title is one line: what its expansion brought in (a file's name) shows its control
  // characters written out, so it can neither start a line of its own nor reach a terminal.
  std::string title = ShownName(base.ExpandStartLogTitle(*given, &startTitle_));
  // The run reads the title again only when its expansion did not settle.
  if (startTitle && !base.StartTitleSettled()) *startTitle = *given;
  startTitleAction_ = action;
  startTitleRunCount_ = base.GetRunCount();
  Post<TCoreActionStartMessage>(quotedActionID_.Of(base.ObjectIDText()), base.GetRunCount(), base.GetImageIndex(),
                                ClassNameOf(base), base.InternalGetActionName(), std::move(description),
                                std::move(title), quotedOriginalID_.Of(base.OriginalActionIDText()),
                                action->GetActionStatus(), base.GetHideActionFromLog(), std::move(parentID),
                                RunCountOf(parent), QuotedListCurrentID(), QuotedListID(),
                                ListInstance(), isAsync_, base.GetIgnoreFailure());
}

void TActionContext::SendEndActionMessage(ActionRef action, bool result) {
  if (!target_) throw EAssertionFailed("ActionList is nil in SendEndActionMessage");
  TKWAction* base = BaseActionOrNull(action);
  if (!base) throw EAssertionFailed("AAction is nil in SendEndActionMessage");
  SendEndActionMessage(*base, action, result);
}

void TActionContext::SendEndActionMessage(TKWAction& base, ActionRef action, bool result) {
  if (!target_) throw EAssertionFailed("ActionList is nil in SendEndActionMessage");
  const TKWActionStatus status = action->GetActionStatus();
  const TCoreEndActionMessageSubType subType =
      action->GetActionType() == atCatchAction && status == bsCompleted ? msExceptionHandled : msNone;
  // Mostly the step's own action, which the start's link tells already: no second link is taken.
  const bool ofStart = IsAction(startTitleAction_, action);
  endTitle_.emplace(TQuotedTitle{ofStart ? std::weak_ptr<IKWAction>() : std::weak_ptr<IKWAction>(action), ofStart,
                                 base.GetRunCount(), ShownName(EndLogTitleOf(base, action))});
  const std::shared_ptr<IKWAction> parent = action->GetParent();
  Post<TCoreActionEndMessage>(quotedActionID_.Of(base.ObjectIDText()), base.GetRunCount(), endTitle_->text,
                              quotedOriginalID_.Of(base.OriginalActionIDText()), status, result, subType,
                              QuotedParentID(parent), RunCountOf(parent), QuotedListCurrentID(),
                              QuotedListID(), ListInstance(),
                              base.GetHideActionFromLog());
}

void TActionContext::SendActionChildrenDoneMessage(ActionRef action) {
  TKWAction* base = BaseActionOrNull(action);
  if (!target_) throw EAssertionFailed("ActionList is nil in SendActionChildrenDoneMessage");
  if (!base) throw EAssertionFailed("AAction is nil in SendActionChildrenDoneMessage");
  SendActionChildrenDoneMessage(*base, action);
}

void TActionContext::SendActionChildrenDoneMessage(TKWAction& base, ActionRef action) {
  if (!target_) throw EAssertionFailed("ActionList is nil in SendActionChildrenDoneMessage");
  const TKWActionStatus status = action->GetActionStatus();
  std::string title;
  if (endTitle_ && endTitle_->runCount == base.GetRunCount() &&
      IsAction(endTitle_->ofStart ? startTitleAction_ : endTitle_->action, action)) {
    title = std::move(endTitle_->text);
  } else {
    title = LogTitleOf(base);
  }
  endTitle_.reset();
  const std::shared_ptr<IKWAction> parent = action->GetParent();
  Post<TCoreActionChildrenDoneMessage>(quotedActionID_.Of(base.ObjectIDText()), base.GetRunCount(),
                                       status != bsError, status, quotedOriginalID_.Of(base.OriginalActionIDText()),
                                       QuotedListCurrentID(), QuotedListID(), ListInstance(),
                                       std::move(title), QuotedParentID(parent), RunCountOf(parent), msNone, TStatusTag::Information,
                                       base.GetHasChildErrors());
}

void TActionContext::SendBreakPointMessage(ActionRef action) {
  TKWAction* base = BaseActionOrNull(action);
  if (!base) return;
  action->SetActionStatus(bsBreak);
  Post<TCoreActionBreakPointMessage>(OriginalIDOf(*base), ListID());
}

void TActionContext::SendEndBreakPointMessage(ActionRef action) {
  TKWAction* base = BaseActionOrNull(action);
  if (!base) return;
  // Also sent from the stepper's thread, when a stop ends a pause: the list may be changing.
  std::shared_ptr<ITarget> target;
  {
    std::lock_guard lock(targetLock_);
    target = target_;
  }
  Post<TCoreActionEndBreakPointMessage>(OriginalIDOf(*base), target ? target->GetTargetIDText() : TShortText());
}

void TActionContext::SendBuildPauseMessage(ActionRef nextAction) {
  Post<TCoreBuildPauseMessage>();
  SendBreakPointMessage(nextAction);
}

void TActionContext::SendBuildContinueMessage(ActionRef nextAction) {
  Post<TCoreBuildContinueMessage>();
  SendEndBreakPointMessage(nextAction);
}

void TActionContext::SendActionListStartMessage() {
  if (!target_ || target_->GetIsPseudoActionList()) return;
  if (!isAsync_) target_->IncRunInstance();
  auto [parentID, parentInstance] = SplitParentInstanceID(target_->GetParentInstanceID());
  Post<TCoreActionListStartMessage>(ListCurrentID(), ListID(), ListInstance(), target_->GetListName(), parentID,
                                    parentInstance, isAsync_);
}

void TActionContext::SendActionListEndMessage(bool result) {
  if (!target_ || target_->GetIsPseudoActionList()) return;
  Post<TCoreActionListEndMessage>(ListCurrentID(), ListID(), ListInstance(), target_->GetListName(), isAsync_, result);
}

void TActionContext::SendTargetMessage(const std::string& text, TStatusTag tag) {
  auto [parentID, parentInstance] =
      SplitParentInstanceID(target_ ? target_->GetParentInstanceID() : std::string());
  Post<TCoreTargetStatusMessage>(ListCurrentID(), ListID(), parentID, parentInstance,
                                 target_ ? target_->GetListName() : std::string(), isAsync_, tag, text);
}

}  // namespace quillon
