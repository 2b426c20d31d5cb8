// Burn ISO Image: writes an ISO file as it is onto the medium in the recorder the burner alias
// names, with the progress, test write, close and eject of a disc burn.
#pragma once

#include <string>

#include "plugins/cdburner/cdburner_base_action.h"
#include "plugins/cdburner/disc_write_run.h"

namespace quillon {

class TKWCDBurnISOAction : public TKWCDBurnerBaseAction {
  QUILLON_ACTION(TKWCDBurnISOAction, TKWCDBurnerBaseAction)

 public:
  TKWCDBurnISOAction() = default;

  static std::string GetActionName() { return "Burn ISO Image"; }

  const std::string& GetISOFile() const { return isoFile_; }
  void SetISOFile(const std::string& value) { isoFile_ = value; }
  TIMAPI2BurnVerificationLevel GetBurnVerificationLevel() const { return verification_; }
  void SetBurnVerificationLevel(TIMAPI2BurnVerificationLevel value) { verification_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetReadOnlyProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\BurnISO.html"; }
  int32_t GetHelpTopicID() override { return 2150; }
  void TerminateAction() override;

 protected:
  bool DoAction() override;

 private:
  std::string isoFile_;
  TIMAPI2BurnVerificationLevel verification_ = TIMAPI2BurnVerificationLevel::None;
  TDiscWriteRun run_{*this};
};

}  // namespace quillon
