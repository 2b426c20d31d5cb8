// The run context an action-list runner hands to its actions, and the runner's own run
// messages: each operation posts one record of the message bus on the application
// instance's action channel. The runner owns one and forwards to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/quoted_id.h"
#include "core/base/short_text.h"
#include "core/contracts/action_context_interface.h"
#include "core/expr/plain_text_expansion.h"
#include "core/messaging/message_interfaces.h"

namespace quillon {

class ITargetRunnerStateSetter;
class TKWAction;
class TRunStepOwner;
class TStepScripts;

// Runs a method on the host's main thread (set by the runner's owner).
using TSyncMethod = std::function<void(const std::function<void()>& method)>;

// A list's parent instance ID (the calling action's 38-character ID followed by its run
// count) split into the ID and the count; the count is 0 when it is missing or not a number.
std::pair<std::string, int32_t> SplitParentInstanceID(const std::string& parentInstanceID);

class TActionContext : public IKWActionContext {
 public:
  // The action channel and project come from the instance. owner gives the next action and
  // whether an exception is being handled; the step scripts run ExecuteScript.
  TActionContext(std::shared_ptr<IKWApplicationInstance> applicationInstance,
                 std::shared_ptr<ITargetRunnerStateSetter> state, TRunStepOwner& owner,
                 std::shared_ptr<TStepScripts> stepScripts);

  // ---- IKWActionContext.
  void SendProgress(ActionRef action, const std::string& statusText, int32_t progress) override;
  void SendMessage(ActionRef action, std::string text, TStatusTag tag) override;
  void SendMetricInt(ActionRef action, const std::string& category, const std::string& metric, int32_t value,
                     bool singleton) override;
  void SendMetricString(ActionRef action, const std::string& category, const std::string& metric,
                        const std::string& value, bool singleton) override;
  void SendActionGroupEndMessage(ActionRef action, bool result) override;
  void SendActionPausingMessage(ActionRef action) override;
  void SendActionContinuingMessage(ActionRef action) override;
  void SendSetLogTitleMessage(const std::string& title) override;
  void SendSetActionLogTitleMessage(ActionRef action, const std::string& title) override;
  void SendExportLogMessage() override;
  void SendStartMessageGroup(ActionRef action, const std::string& groupName, TMessageGroupType groupType,
                             TStatusTag tag) override;
  void SendEndMessageGroup(ActionRef action, TStatusTag tag) override;
  std::shared_ptr<IKWProject> GetProject() override;
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return applicationInstance_; }
  std::shared_ptr<ITargetDependencyChain> GetDependencyChain() override { return dependencyChain_; }
  std::shared_ptr<IStepper> GetStepper() override { return stepper_; }
  std::shared_ptr<ITargetsRunning> GetRunningList() override { return runningList_; }
  bool GetEnableBreakPoints() override { return enableBreakPoints_; }
  bool ExecuteScript(ActionRef action, const std::string& scriptName, TVariant& scriptResult) override;
  void Synchronize(const std::function<void()>& method) override;
  std::string GetCurrentActionListID() override;
  void CopyCurrentActionListID(TIdText& id) override;
  bool GetIsAsync() override { return isAsync_; }
  void LockObject(const std::string& lockID) override;
  void UnLockObject(const std::string& lockID) override;
  std::shared_ptr<ITarget> GetCurrentActionList() override { return target_; }
  bool GetBuildStoppedResult() override;
  bool GetBuildStopped() override;
  bool GetExceptionOccurred() override;
  int32_t GetCallDepth() override { return callDepth_.load(); }
  void SetCallDepth(int32_t depth) override { callDepth_.store(depth); }

  // ---- The runner's set-up (before the run, on its thread).
  void SetTarget(std::shared_ptr<ITarget> target);
  void SetStepper(std::shared_ptr<IStepper> stepper) { stepper_ = std::move(stepper); }
  void SetDependencyChain(std::shared_ptr<ITargetDependencyChain> chain) { dependencyChain_ = std::move(chain); }
  // A runner given no running list keeps a fresh one of its own.
  void SetRunningList(std::shared_ptr<ITargetsRunning> runningList);
  void SetIsAsync(bool value) { isAsync_ = value; }
  void SetEnableBreakPoints(bool value) { enableBreakPoints_ = value; }
  void SetSyncMethod(TSyncMethod method) { syncMethod_ = std::move(method); }

  // ---- The runner's own run messages. The runner, which knows the action as a base action
  // already, may hand it over as such.
  void SendStartActionMessage(ActionRef action);
  // startTitle, when given, takes the log title as the message read it, before expansion, when
  // its expansion did not settle: a settled one is not read again.
  void SendStartActionMessage(TKWAction& base, ActionRef action, std::string* startTitle = nullptr);
  void SendEndActionMessage(ActionRef action, bool result);
  void SendEndActionMessage(TKWAction& base, ActionRef action, bool result);
  void SendActionChildrenDoneMessage(ActionRef action);
  void SendActionChildrenDoneMessage(TKWAction& base, ActionRef action);
  // Marks the action as stopped at a breakpoint first; nothing for no action.
  void SendBreakPointMessage(ActionRef action);
  void SendEndBreakPointMessage(ActionRef action);
  // The run paused (or went on) before nextAction.
  void SendBuildPauseMessage(ActionRef nextAction);
  void SendBuildContinueMessage(ActionRef nextAction);
  // Raises the list's run instance first unless the runner runs a parallel branch; nothing
  // for a pseudo action list.
  void SendActionListStartMessage();
  // result: the run result, or the build-stopped result when the build was stopped.
  void SendActionListEndMessage(bool result);
  void SendTargetMessage(const std::string& text, TStatusTag tag);

 private:
  template <class TRecord, class... Args>
  void Post(Args&&... args) {
    if (queue_) queue_->Post<TRecord>(std::forward<Args>(args)...);
  }
  TShortText ListCurrentID() const;
  // The same, for the runner's own messages only: on the runner's thread, made once a list.
  const TShortText& QuotedListCurrentID();
  TShortText ListID() const;
  // The same, for the quoting thread only: read again only once the list's TargetID changed.
  const TShortText& QuotedListID();
  // Whether this is the thread that posts the runner's own messages, which alone uses the
  // quoted texts: an action may send its messages from a thread of its own.
  bool OnQuotingThread() const { return quotingThread_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  int32_t ListInstance() const;
  // The title as the end messages quote it: expanded when the action asks for it, as written
  // when that fails.
  static std::string LogTitleOf(TKWAction& action);
  // The same for the step's end message: the start message's expansion again, when the title
  // is the same text and each variable it read still reads the same.
  std::string EndLogTitleOf(TKWAction& action, ActionRef ref);
  static TShortText ClassNameOf(TKWAction& base);
  // The ID of an action's parent as the runner's own messages quote it, given the parent: none
  // for an action at the top of its list. Asks the parent for its own parent without a reference.
  TShortText QuotedParentID(const std::shared_ptr<IKWAction>& parent);

  const std::shared_ptr<IKWApplicationInstance> applicationInstance_;
  const std::shared_ptr<ITargetRunnerStateSetter> state_;
  TRunStepOwner& owner_;
  const std::shared_ptr<TStepScripts> stepScripts_;
  std::optional<TChannelHelper> queue_;  // none without an action channel
  // Written only on the run's thread (or before the run), under targetLock_, and read there
  // without it; another thread (a stop handed in by the stepper) reads it under the lock.
  mutable std::mutex targetLock_;
  std::shared_ptr<ITarget> target_;
  std::shared_ptr<IStepper> stepper_;
  std::shared_ptr<ITargetDependencyChain> dependencyChain_;
  std::shared_ptr<ITargetsRunning> runningList_;
  bool isAsync_ = false;
  bool enableBreakPoints_ = true;
  std::atomic<int32_t> callDepth_{0};
  TSyncMethod syncMethod_;
  // Touched only by the runner's thread.
  std::vector<std::string> groupMsgStack_;
  // The title the last end message quoted. A finished step's children-done message follows its
  // end message with nothing run between them, so it quotes the same text unexpanded again.
  struct TQuotedTitle {
    // The action's link, unless it is the last start message's action (ofStart), whose link
    // startTitleAction_ holds: a start message clears this title.
    std::weak_ptr<IKWAction> action;
    bool ofStart = false;
    int32_t runCount = 0;
    std::string text;
  };
  std::optional<TQuotedTitle> endTitle_;
  // The last start message's title as it was expanded, and the step it was for.
  TPlainTextRecord startTitle_;
  std::weak_ptr<IKWAction> startTitleAction_;
  int32_t startTitleRunCount_ = 0;
  // The IDs the runner's own messages (start, end, children done) quote, made once an action
  // and a list rather than once a message. Touched only by the runner's thread: other
  // messages may come from any thread an action sends from, and make their own.
  TQuotedID quotedActionID_;
  TQuotedID quotedOriginalID_;
  TQuotedID quotedListID_;
  TQuotedID quotedParentID_;
  // The list whose TargetID quotedListTargetID_ holds, and how many changes it had then.
  const ITarget* quotedTarget_ = nullptr;
  uint32_t quotedTargetIDChanges_ = 0;
  TShortText quotedListTargetID_;
  // The thread that posted the last start message: the runner's. Others only compare it.
  std::atomic<std::thread::id> quotingThread_{};
};

}  // namespace quillon
