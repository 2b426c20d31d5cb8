// The common base of the four actions that form a protected block (Try, Catch, Finally, End):
// each checks the shape of the block around it, at run time and when the project is validated.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/flow_control_action.h"
#include "core/base/exception.h"

namespace quillon {

// A malformed protected block; the message names what is wrong.
QUILLON_DECLARE_EXCEPTION(EProjectStructure, Exception);

class TKWExceptionBlockAction : public TKWFlowControlAction {
  QUILLON_ACTION(TKWExceptionBlockAction, TKWFlowControlAction)

 public:
  // Raises EProjectStructure when the block around the action is malformed.
  virtual void CheckProjectStructure() = 0;
  // A malformed block becomes one "Project Structure" error; other failures pass through.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

 protected:
  // The nearest sibling after (or before) the action that is enabled and is not a Comment,
  // or none.
  std::shared_ptr<IKWAction> NextBlockSibling(const std::shared_ptr<IKWAction>& action) const;
  std::shared_ptr<IKWAction> PrevBlockSibling(const std::shared_ptr<IKWAction>& action) const;
  // Runs the structure check for an execution: a malformed block is logged as an Error and
  // answers false. A block found sound is not walked again until some list is edited: a loop
  // passes the same block many times.
  bool StructureIsSound();

 private:
  // The edit count at which the block was last found sound; 0 when it never was.
  std::atomic<uint64_t> soundAtEdit_{0};
};

// Whether the action exists and is of the type.
bool IsActionOfType(const std::shared_ptr<IKWAction>& action, TKWActionType type);

}  // namespace quillon
