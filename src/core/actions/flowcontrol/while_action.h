// "While Loop": repeats its children as long as its Condition holds; the run engine
// evaluates the condition before each pass and skips the loop once it is false.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TWhileAction : public TKWAction, public IKWIteratorAction {
  QUILLON_ACTION(TWhileAction, TKWAction)

 public:
  static std::string GetActionName() { return "While Loop"; }
  int32_t GetHelpTopicID() override { return 509; }
  std::string GetQuickHelpFilename() override { return "While.html"; }

  void ExitLoop() override { exitRequested_ = true; }
  bool IsLoopAction() override { return true; }
  int32_t GetIterations() const { return iterations_; }

  // "n Iterations"; a loop that ran and then found its condition false counts as completed.
  std::string GetStatusText() override;
  std::string GetFormattedDescription() override;
  void ResetBuildStatus() override;

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  int32_t iterations_ = 0;
  bool exitRequested_ = false;
};

void RegisterWhileAction();

}  // namespace quillon
