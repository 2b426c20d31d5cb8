// If Variable Defined: a decision that runs its children only when a variable is defined
// (or, inverted, is not), optionally failing instead of skipping them.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TKWIfVariableDefined : public TKWAction, public IDecisionAction {
  QUILLON_ACTION(TKWIfVariableDefined, TKWAction)

 public:
  static std::string GetActionName() { return "If Variable Defined"; }
  int32_t GetHelpTopicID() override { return 5190; }
  std::string GetQuickHelpFilename() override { return "IfVariableDefined.html"; }
  TKWActionType GetActionType() override { return atIfThenAction; }
  std::string GetFormattedDescription() override;

  // Whether the latest test passed: the variable defined, or not defined when inverted. An
  // Else after the action reads it.
  bool TestResult() override { return defined_ != Invert; }

  bool FailIfNotDefined = false;
  std::string KWVariable;
  bool Invert = false;

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  bool defined_ = false;
};


}  // namespace quillon
