// "Stack/Queue Iterator": runs its children once per item taken from a named stack or queue,
// taking whatever item is first at each pass, until the list is empty or an Exit Loop.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"

namespace quillon {

class TStackQueueIteratorAction : public TKWAction, public IKWIteratorAction, public IKWActionNeedsRuntimeReset {
  QUILLON_ACTION(TStackQueueIteratorAction, TKWAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Iterator"; }
  int32_t GetHelpTopicID() override { return 7080; }
  std::string GetQuickHelpFilename() override { return "Plugins\\StackAndQueues.html"; }
  std::string GetFormattedDescription() override;

  std::string GetListName() const { return FListName; }
  void SetListName(const std::string& value) { FListName = value; }
  bool ExpandVariables = false;
  std::string KWVariable;
  bool VariableNotCompulsory = false;
  bool FailIfNoIterations = false;

  void ExitLoop() override { done_ = true; }
  bool IsLoopAction() override { return true; }
  void Reset() override;
  int32_t GetItemsTaken() const { return taken_; }

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  std::string FListName;
  // Written by the pass and by an Exit Loop of a child, both on the loop's own branch.
  bool done_ = false;
  int32_t taken_ = 0;
};

void RegisterStackQueueIteratorAction();

}  // namespace quillon
