// The actions that reach the host's display of a run: the status text (also recorded as a
// metric) and the expected number of progress steps.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TKWSetEstimatedProgressTotalAction : public TKWAction {
  QUILLON_ACTION(TKWSetEstimatedProgressTotalAction, TKWAction)

 public:
  static std::string GetActionName() { return "Set Estimated Progress Total (Deprecated)"; }
  int32_t GetHelpTopicID() override { return 6920; }
  std::string GetQuickHelpFilename() override { return "Plugins\\SetEstimatedProgressTotal.html"; }
  std::string GetFormattedDescription() override { return InternalGetActionName() + " to " + EstimatedProgressTotal; }

  std::string EstimatedProgressTotal = "100";

 protected:
  bool Execute() override;
};

class TKWSetBuildStatusMessage : public TKWAction {
  QUILLON_ACTION(TKWSetBuildStatusMessage, TKWAction)

 public:
  static std::string GetActionName() { return "Set Run Status Message"; }
  int32_t GetHelpTopicID() override { return 6910; }
  std::string GetQuickHelpFilename() override { return "Plugins\\SetRunStatusMessage.html"; }
  std::string GetFormattedDescription() override { return InternalGetActionName() + " to \"" + StatusMessage + "\""; }

  std::string StatusMessage;
  bool SetColour = false;
  int32_t TheColour = 0;
  bool SetBold = false;
  bool IsBold = false;

 protected:
  bool Execute() override;
};

}  // namespace quillon
