// Small action types for tests of the base action: one with a property its automatic
// description is built from, recording every message it is asked to log.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/action_script.h"
#include "core/actions/base_action.h"
#include "core/actions/output_monitor.h"
#include "core/serialization/serialization_registry.h"

namespace quillon::testing {

class TTestAction : public TKWAction {
  QUILLON_ACTION(TTestAction, TKWAction)

 public:
  static std::string GetActionName() { return "Test Action"; }
  static std::string GetActionKeywords() { return "test,probe"; }

  std::string GetFormattedDescription() override { return "Test " + FText; }

  std::string FText;
  int32_t FCount = 0;
};

// Keeps the messages the action logs, so tests see them without a run context.
class TRecordingAction : public TTestAction {
  QUILLON_ACTION(TRecordingAction, TTestAction)

 public:
  void SendMessage(std::string text, TStatusTag tag) override { Messages.emplace_back(std::move(text), tag); }

  std::vector<std::pair<std::string, TStatusTag>> Messages;
};

// Clones are read back by class name, so the test types and what actions hold must be known.
inline void RegisterTestActionsForCloning() {
  TSerializationRegistry::RegisterClass<TTestAction>("test.action");
  TSerializationRegistry::RegisterClass<TRecordingAction>("test.recordingaction");
  RegisterActionScriptTypes();
  TSerializationRegistry::RegisterClass<TKWActionOutputMonitor>("action.outputmonitor");
}

template <class A = TTestAction>
std::shared_ptr<A> NewAction(const std::string& text = "") {
  auto action = std::make_shared<A>();
  action->FText = text;
  return action;
}

}  // namespace quillon::testing
