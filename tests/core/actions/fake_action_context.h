// A run context for action tests: records every call in order (thread-safe, so a second
// thread may terminate or stop the action while it logs) and runs event scripts through a
// callback the test supplies.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/reflection/enum_info.h"
#include "core/base/variant.h"
#include "core/contracts/action_context_interface.h"

namespace quillon {

// The sending methods turn their arguments into a Record and pass it to Add(), which appends it
// under mutex_ and wakes waiting tests. Readers get copies. Callbacks are copied under the lock
// but called after it is released, so they may use the context themselves.
class TFakeActionContext : public IKWActionContext {
 public:
  // One value for each recorded method. A new value also needs a case in Describe(), or its
  // transcript line is "?".
  enum class Call {
    Progress,
    Message,
    MetricInt,
    MetricString,
    ActionGroupEnd,
    Pausing,
    Continuing,
    SetLogTitle,
    SetActionLogTitle,
    ExportLog,
    StartGroup,
    EndGroup,
    ExecuteScript,
    Synchronize,
    LockObject,
    UnLockObject,
  };

  // The sending methods fill this with designated initializers, which must follow the order of the
  // members here, so reordering the members breaks those calls.
  struct Record {
    Call kind;
    const IKWAction* action = nullptr;  // identity only: the context must not keep it alive
    std::string name{};                 // metric category, group, script or lock name
    std::string text{};                 // message, status text, title, metric name
    TStatusTag tag = TStatusTag::Information;
    TMessageGroupType groupType = gtMessages;
    int64_t number = 0;                 // progress or integer metric value
    std::string value{};                // text metric value
    bool flag = false;                  // singleton flag or group result
  };

  // Runs the named event script of the action; the answer is ExecuteScript's (false: the
  // script could not be run). Without a callback every script runs and changes nothing.
  using ScriptCallback = std::function<bool(IKWAction& action, const std::string& scriptName, TVariant& result)>;

  // May be replaced while a script is running: ExecuteScript() works on its own copy, and the new
  // callback takes effect from the next call.
  void SetScriptCallback(ScriptCallback callback) {
    std::lock_guard lock(mutex_);
    script_ = std::move(callback);
  }
  void SetCurrentActionListID(std::string id) {
    std::lock_guard lock(mutex_);
    actionListID_ = std::move(id);
  }
  // Called (outside the context's lock) after each pausing message is recorded.
  void SetOnPausing(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    onPausing_ = std::move(callback);
  }

  // Returns a copy, so the caller can go through it without the lock while another thread keeps
  // logging.
  std::vector<Record> Records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::vector<Record> Records(Call kind) const {
    std::lock_guard lock(mutex_);
    std::vector<Record> out;
    for (const Record& r : records_) {
      if (r.kind == kind) out.push_back(r);
    }
    return out;
  }
  // Takes the lock through Records(), so it must not be called with mutex_ held; CountLocked() is
  // for that case.
  int Count(Call kind) const { return static_cast<int>(Records(kind).size()); }
  // The logged messages as "Tag: text" lines, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const Record& r : Records(Call::Message)) out.push_back(Line(r.tag, r.text));
    return out;
  }
  // For example, the tag Error with the text "x" gives "Error: x".
  static std::string Line(TStatusTag tag, const std::string& text) {
    return EnumInfo<TStatusTag>().NameOf(static_cast<int>(tag)) + ": " + text;
  }
  // Every call as one line, for comparing whole transcripts.
  std::vector<std::string> Transcript() const {
    std::vector<std::string> out;
    for (const Record& r : Records()) out.push_back(Describe(r));
    return out;
  }
  // Waits until at least `count` calls of the kind were recorded; false on time-out.
  bool WaitFor(Call kind, int count = 1, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    // The condition is tested with the lock held, so it must use CountLocked(): mutex_ is not
    // recursive, and Count() would lock it a second time. Calls made before the wait count too, so
    // a count of 2 means two since the last Clear(), not two more.
    return changed_.wait_for(lock, timeout, [&] { return CountLocked(kind) >= count; });
  }
  // Drops the records alone; callbacks, action list ID and call depth stay as set.
  void Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

  // IKWActionContext
  void SendProgress(ActionRef action, const std::string& statusText, int32_t progress) override {
    Add({.kind = Call::Progress, .action = action.get(), .text = statusText, .number = progress});
  }
  void SendMessage(ActionRef action, std::string text, TStatusTag tag) override {
    Add({.kind = Call::Message, .action = action.get(), .text = text, .tag = tag});
  }
  void SendMetricInt(ActionRef action, const std::string& category, const std::string& metric, int32_t value,
                     bool singleton) override {
    // The category goes into name and the metric into text. The transcript leaves the singleton
    // flag out, so a test that cares about it has to read Records().
    Add({.kind = Call::MetricInt, .action = action.get(), .name = category, .text = metric, .number = value,
         .flag = singleton});
  }
  void SendMetricString(ActionRef action, const std::string& category, const std::string& metric,
                        const std::string& value, bool singleton) override {
    Add({.kind = Call::MetricString, .action = action.get(), .name = category, .text = metric, .value = value,
         .flag = singleton});
  }
  void SendActionGroupEndMessage(ActionRef action, bool result) override {
    Add({.kind = Call::ActionGroupEnd, .action = action.get(), .flag = result});
  }
  void SendActionPausingMessage(ActionRef action) override {
    // Recorded before the callback is called, so the callback already finds this pause in the
    // records.
    Add({.kind = Call::Pausing, .action = action.get()});
    std::function<void()> callback;
    {
      std::lock_guard lock(mutex_);
      callback = onPausing_;
    }
    // Called without the lock, so that it can read the records or make the action send more
    // messages without a deadlock. An empty function would throw when called, hence the test.
    if (callback) callback();
  }
  void SendActionContinuingMessage(ActionRef action) override {
    Add({.kind = Call::Continuing, .action = action.get()});
  }
  void SendSetLogTitleMessage(const std::string& title) override { Add({.kind = Call::SetLogTitle, .text = title}); }
  void SendSetActionLogTitleMessage(ActionRef action, const std::string& title) override {
    Add({.kind = Call::SetActionLogTitle, .action = action.get(), .text = title});
  }
  void SendExportLogMessage() override { Add({.kind = Call::ExportLog}); }
  void SendStartMessageGroup(ActionRef action, const std::string& groupName, TMessageGroupType groupType,
                             TStatusTag tag) override {
    // The group type is kept in the record but missing from the transcript line, so telling a
    // console group from others needs Records().
    Add({.kind = Call::StartGroup, .action = action.get(), .name = groupName, .tag = tag, .groupType = groupType});
  }
  void SendEndMessageGroup(ActionRef action, TStatusTag tag) override {
    Add({.kind = Call::EndGroup, .action = action.get(), .tag = tag});
  }
  // This getter and the others with fixed answers leave no record, so asking them does not change
  // a transcript.
  std::shared_ptr<IKWProject> GetProject() override { return nullptr; }
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return nullptr; }
  std::shared_ptr<ITargetDependencyChain> GetDependencyChain() override { return nullptr; }
  std::shared_ptr<IStepper> GetStepper() override { return nullptr; }
  std::shared_ptr<ITargetsRunning> GetRunningList() override { return nullptr; }
  bool GetEnableBreakPoints() override { return false; }
  bool ExecuteScript(ActionRef action, const std::string& scriptName, TVariant& scriptResult) override {
    // Recorded first, so the call counts even when the callback then answers false.
    Add({.kind = Call::ExecuteScript, .action = action.get(), .name = scriptName});
    ScriptCallback script;
    {
      std::lock_guard lock(mutex_);
      script = script_;
    }
    // A callback receives the action by reference, so action must not be null once one is set.
    // Without a callback scriptResult stays untouched.
    return script ? script(*action, scriptName, scriptResult) : true;
  }
  void Synchronize(const std::function<void()>& method) override {
    Add({.kind = Call::Synchronize});
    // Runs at once on the calling thread, with mutex_ free, so the method may send messages of its
    // own; they are recorded after the Synchronize entry.
    method();
  }
  std::string GetCurrentActionListID() override {
    std::lock_guard lock(mutex_);
    return actionListID_;
  }
  bool GetIsAsync() override { return false; }
  // Only notes the request. No real lock is taken, so two threads naming the same lock do not wait
  // for each other.
  void LockObject(const std::string& lockID) override { Add({.kind = Call::LockObject, .name = lockID}); }
  void UnLockObject(const std::string& lockID) override { Add({.kind = Call::UnLockObject, .name = lockID}); }
  std::shared_ptr<ITarget> GetCurrentActionList() override { return nullptr; }
  bool GetBuildStoppedResult() override { return false; }
  bool GetBuildStopped() override { return false; }
  bool GetExceptionOccurred() override { return false; }
  // The depth is stored and returned under the lock, but changes to it are not recorded.
  int32_t GetCallDepth() override {
    std::lock_guard lock(mutex_);
    return callDepth_;
  }
  void SetCallDepth(int32_t depth) override {
    std::lock_guard lock(mutex_);
    callDepth_ = depth;
  }

 private:
  void Add(Record record) {
    {
      // The lock ends with this block, before the notification, so a woken waiter does not run
      // straight into a held mutex. With several threads, the order of the records is the order in
      // which they got the lock.
      std::lock_guard lock(mutex_);
      records_.push_back(std::move(record));
    }
    // Wakes every waiter, since they may be waiting for different kinds of call.
    changed_.notify_all();
  }
  // The caller must hold mutex_.
  int CountLocked(Call kind) const {
    int n = 0;
    for (const Record& r : records_) n += r.kind == kind;
    return n;
  }
  static std::string Describe(const Record& r) {
    // A lambda, so that the tag is looked up just for the kinds that print it.
    auto tag = [&] { return EnumInfo<TStatusTag>().NameOf(static_cast<int>(r.tag)); };
    switch (r.kind) {
      case Call::Progress: return "Progress " + std::to_string(r.number) + " " + r.text;
      case Call::Message: return Line(r.tag, r.text);
      case Call::MetricInt: return "MetricInt " + r.name + "/" + r.text + "=" + std::to_string(r.number);
      case Call::MetricString: return "MetricString " + r.name + "/" + r.text + "=" + r.value;
      case Call::ActionGroupEnd: return std::string("ActionGroupEnd ") + (r.flag ? "true" : "false");
      case Call::Pausing: return "Pausing";
      case Call::Continuing: return "Continuing";
      case Call::SetLogTitle: return "SetLogTitle " + r.text;
      case Call::SetActionLogTitle: return "SetActionLogTitle " + r.text;
      case Call::ExportLog: return "ExportLog";
      case Call::StartGroup: return "StartGroup " + r.name + " " + tag();
      case Call::EndGroup: return "EndGroup " + tag();
      case Call::ExecuteScript: return "ExecuteScript " + r.name;
      case Call::Synchronize: return "Synchronize";
      case Call::LockObject: return "LockObject " + r.name;
      case Call::UnLockObject: return "UnLockObject " + r.name;
    }
    return "?";
  }

  // Mutable, like the condition variable, because the const readers have to lock and wait.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Record> records_;
  ScriptCallback script_;
  std::function<void()> onPausing_;
  std::string actionListID_ = "{ACTION-LIST}";
  int32_t callDepth_ = 0;
};

}  // namespace quillon
