// Delay waits for a time while reporting progress; a stop or termination ends the wait at once
// and fails the action.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TKWDelayAction : public TKWAction {
  QUILLON_ACTION(TKWDelayAction, TKWAction)

 public:
  TKWDelayAction();

  static std::string GetActionName() { return "Delay"; }
  static std::string GetActionKeywords() { return "Wait Pause Sleep"; }
  int32_t GetHelpTopicID() override { return 2930; }
  std::string GetQuickHelpFilename() override { return "Delay.html"; }
  // "Delay 0ms", "Delay 2 hours", "Delay 1 minute", "Delay 1500ms", "Delay 3 seconds".
  std::string GetFormattedDescription() override;
  void GetPropertyHelp(TStringList& list) override;
  // A stop ends the wait as a termination does.
  void StopSignalled() override;

  // Milliseconds to wait.
  uint32_t Delay = 1000;

 protected:
  bool Execute() override;
};

void RegisterDelayAction();

}  // namespace quillon
