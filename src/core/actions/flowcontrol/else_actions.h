// The two branches decided by a sibling: "Else" runs its children when the decision before it
// was false (or, closing a Switch, when no Case matched); "If Prev Action Failed" runs them
// when the action before it failed.
#pragma once

#include <memory>
#include <string>

#include "core/actions/flow_control_action.h"

namespace quillon {

class TKWElseAction : public TKWFlowControlAction {
  QUILLON_ACTION(TKWElseAction, TKWFlowControlAction)

 public:
  static std::string GetActionName() { return "Else"; }
  TKWActionType GetActionType() override { return atElseAction; }
  int32_t GetHelpTopicID() override { return 3010; }
  std::string GetQuickHelpFilename() override { return "ElseAction.html"; }

  bool GetRunChildren() const { return runChildren_; }

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  // Whether the children run; raises with the reason when the Else has nothing to pair with.
  bool Decide();

  bool runChildren_ = false;
};

class TKWIfPrevFailedAction : public TKWFlowControlAction, public IDecisionAction {
  QUILLON_ACTION(TKWIfPrevFailedAction, TKWFlowControlAction)

 public:
  static std::string GetActionName() { return "If Prev Action Failed"; }
  TKWActionType GetActionType() override { return atIfThenAction; }
  int32_t GetHelpTopicID() override { return 3050; }
  std::string GetQuickHelpFilename() override { return "PrevActionFailed.html"; }

  bool TestResult() override { return runChildren_; }
  using TKWAction::GetNextAction;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;

 protected:
  bool Execute() override;

 private:
  bool runChildren_ = false;
};

}  // namespace quillon
