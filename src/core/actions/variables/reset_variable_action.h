// Reset Variable to Default: gives a variable its default value again.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TKWResetVariableAction : public TKWAction {
  QUILLON_ACTION(TKWResetVariableAction, TKWAction)

 public:
  static std::string GetActionName() { return "Reset Variable to Default"; }
  int32_t GetHelpTopicID() override { return 5250; }
  std::string GetQuickHelpFilename() override { return "ResetVariable.html"; }
  std::string GetFormattedDescription() override { return "Reset variable " + KWVariable + " to default"; }

  std::string KWVariable;

 protected:
  bool Execute() override;
};


}  // namespace quillon
