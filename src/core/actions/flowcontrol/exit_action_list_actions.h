// Exit Action List ends the running action list; Stop Run ends the whole run with success or
// failure. Both only report; the run engine recognises their types and makes the jump.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/flow_control_action.h"

namespace quillon {

class TKWExitActionListAction : public TKWAction {
  QUILLON_ACTION(TKWExitActionListAction, TKWAction)

 public:
  static std::string GetActionName() { return "Exit Action List"; }
  TKWActionType GetActionType() override { return atExitActionListAction; }
  int32_t GetHelpTopicID() override { return 3040; }
  std::string GetQuickHelpFilename() override { return "ExitActionList.html"; }

 protected:
  bool Execute() override;
  // No further action is taken from here: the run engine leaves the list.
  void GetNextActionSource(TKWNextActionSourceState, TKWNextAction& answer) override { answer = naNone; }
};

class TKWStopBuildAction : public TKWFlowControlAction {
  QUILLON_ACTION(TKWStopBuildAction, TKWFlowControlAction)

 public:
  static std::string GetActionName() { return "Stop Run"; }
  static std::string GetActionKeywords() { return "Terminate Kill Abort"; }
  TKWActionType GetActionType() override { return atStopAction; }
  int32_t GetHelpTopicID() override { return 2910; }
  std::string GetQuickHelpFilename() override { return "StopBuild.html"; }
  bool GetIsErrorFatal() override { return false; }
  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  // The result the run stops with (true: success).
  bool BuildResult = false;

 protected:
  // Answers BuildResult, so a Stop Run for failure is itself a failed action.
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState, TKWNextAction& answer) override { answer = naNone; }
};

// Registers Exit Action List, then Stop Run, under "Flow Control".
void RegisterExitActionListActions();

}  // namespace quillon
