// A stand-in action for output-monitor tests: it runs its messages through its monitors the
// way the base action's pipeline does and records what reaches the log, the variables it is
// given, terminations and the monitoring suspension.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/output_monitor_interfaces.h"
#include "core/base/variant.h"

namespace quillon::testing {

struct TLoggedMessage {
  std::string text;
  TStatusTag tag = TStatusTag::Information;
  bool monitored = false;  // passed the monitors (monitoring was not suspended)

  bool operator==(const TLoggedMessage&) const = default;
};

class TFakeMonitoredAction : public IKWAction {
 public:
  static std::shared_ptr<TFakeMonitoredAction> Create() {
    auto action = std::make_shared<TFakeMonitoredAction>();
    action->self_ = action;
    return action;
  }

  std::shared_ptr<IKWAction> Self() { return self_.lock(); }

  // What the monitors see of the action; a text expands to itself unless a test says else.
  std::vector<std::shared_ptr<IKWActionOutputMonitor>> monitors;
  TMonitorExpandExpressionProc expand = [](const std::string& text, bool) { return text; };
  bool canTerminate = true;

  // What the monitors did through the action.
  std::vector<TLoggedMessage> logged;  // messages not suppressed, in order
  int suppressedCount = 0;
  std::map<std::string, TVariant> variables;
  int terminateCalls = 0;
  int suspendDepth = 0;
  int maxSuspendDepth = 0;

  void SendMessage(std::string text, TStatusTag tag) override {
    std::string message = text;
    bool suppressed = false;
    const bool monitored = suspendDepth == 0;
    if (monitored) {
      for (const auto& monitor : monitors) {
        bool suppress = false;
        TStatusTag monitorTag = TStatusTag::Information;
        monitor->MonitorOutput(Self(), message, suppress, monitorTag, expand);
        suppressed = suppressed || suppress;
        tag = monitorTag;
      }
    }
    if (suppressed) {
      ++suppressedCount;
    } else {
      logged.push_back({message, tag, monitored});
    }
  }

  // Each attempt's result as the monitors judge it, in list order.
  bool JudgeAttempt(bool result) {
    for (const auto& monitor : monitors) result = monitor->GetResult(result, Self());
    return result;
  }

  void ResetMonitors() {
    for (const auto& monitor : monitors) monitor->Reset();
  }

  void SetVariable(const std::string& name, const TVariant& value) override { variables[name] = value; }
  bool GetCanTerminate() override { return canTerminate; }
  void TerminateAction() override { ++terminateCalls; }
  void SuspendMonitoring() override {
    ++suspendDepth;
    if (suspendDepth > maxSuspendDepth) maxSuspendDepth = suspendDepth;
  }
  void ResumeMonitoring() override { --suspendDepth; }

  TKWActionType GetActionType() override { return atStandardAction; }
  std::string GetDescription() override { return "Fake action"; }
  bool GetEnabled() const override { return true; }
  std::shared_ptr<IKWAction> GetParent() const override { return nullptr; }
  TKWActionStatus GetActionStatus() const override { return status_; }
  void SetActionStatus(TKWActionStatus value) override { status_ = value; }

  // Monitors never store or read their action.
  void GetChildren(const TSerializeChildProc&) override {}
  void AddChildObject(const std::shared_ptr<ISerializable>&) override {}
  TObject* GetImplementation() override { return nullptr; }
  std::shared_ptr<ISerializable> GetRootObject() const override { return nullptr; }
  void SetRootObject(const std::shared_ptr<ISerializable>&) override {}
  std::string GetObjectID() const override { return {}; }
  void SetObjectID(const std::string&) override {}
  void SetObjectStates(TObjectStates) override {}
  TObjectStates GetObjectStates() const override { return {}; }
  void Loaded() override {}
  void ResetID() override {}
  void RestoreID() override {}
  void ResetAllIDs() override {}
  std::string GetRenamedProperty(const std::string& name) const override { return name; }

 private:
  std::weak_ptr<IKWAction> self_;
  TKWActionStatus status_ = bsReady;
};

}  // namespace quillon::testing
