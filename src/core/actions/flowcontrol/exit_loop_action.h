// "Exit Loop": ends the nearest enclosing loop and continues with the action after it.
#pragma once

#include <memory>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TExitLoopAction : public TKWAction, public IKWExitLoopAction, public IKWActionNeedsRuntimeReset {
  QUILLON_ACTION(TExitLoopAction, TKWAction)

 public:
  static std::string GetActionName() { return "Exit Loop"; }
  TKWActionType GetActionType() override { return atExitLoop; }

  // The nearest parent that is a loop; none outside a loop.
  std::shared_ptr<IKWAction> GetLoopAction() override;
  // The action after the loop, as the loop answered when the Exit Loop ran; the inherited
  // answer when the Exit Loop was skipped.
  using TKWAction::GetNextAction;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  void Reset() override {
    next_.reset();
    exited_ = false;
  }

 protected:
  bool Execute() override;

 private:
  std::shared_ptr<IKWAction> next_;
  bool exited_ = false;
};

void RegisterExitLoopAction();

}  // namespace quillon
