// Check CD Ready: up to eight steps against the recorder the burner alias names (eject, load,
// pause, or wait for a supported medium), each answering whether to go on, stop with an error
// or end with success, so a project can make sure a disc is ready before it burns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/cdburner/cdburner_base_action.h"

namespace quillon {

// Stored in projects by these names.
QUILLON_ENUM(TCheckDiscActionType, cdatNothing, cdatEject, cdatLoad, cdatWait5sec, cdatWait10sec, cdatWait30sec,
             cdatWait60sec, cdatCheckDiscReady_Fail, cdatCheckDiscReady_NoFail)
QUILLON_ENUM(TWotToDoNext, wtStopWithError, wtDoNextSubAct, wtSkipRestWithSuccess)

class TKWCDCheckReadyAction : public TKWCDBurnerBaseAction {
  QUILLON_ACTION(TKWCDCheckReadyAction, TKWCDBurnerBaseAction)

 public:
  static constexpr int kStepCount = 8;

  TKWCDCheckReadyAction();

  static std::string GetActionName() { return "Check CD Ready"; }

  // Steps count from 1.
  TCheckDiscActionType GetStep(int step) const { return steps_[std::size_t(step - 1)]; }
  void SetStep(int step, TCheckDiscActionType value) { steps_[std::size_t(step - 1)] = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetReadOnlyProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\CheckCDReady.html"; }
  int32_t GetHelpTopicID() override { return 2160; }

 protected:
  bool DoAction() override;

 private:
  TWotToDoNext DoAnAction(TCheckDiscActionType step);
  bool EjectDisc();
  bool LoadDisc();
  bool CheckIfReady(int32_t timeoutMs);
  void Wait(int32_t seconds);

  std::array<TCheckDiscActionType, kStepCount> steps_{};
};

}  // namespace quillon
