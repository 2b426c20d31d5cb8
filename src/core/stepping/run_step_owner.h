// What the run context and the step scripts need of the action-list runner that owns them:
// its next action, its run result and whether an exception is being handled.
#pragma once

#include <memory>

namespace quillon {

class IKWAction;

class TRunStepOwner {
 public:
  virtual ~TRunStepOwner() = default;
  // During a step, the running action.
  virtual std::shared_ptr<IKWAction> GetNextAction() = 0;
  virtual void ClearNextAction() = 0;
  virtual void SetRunResult(bool value) = 0;
  virtual bool GetExceptionOccurred() = 0;
};

}  // namespace quillon
