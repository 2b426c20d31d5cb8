// Erase CD/DVD RW disc: erases the rewritable medium in the recorder the burner alias names,
// quickly or fully. A running erase cannot be cut short.
#pragma once

#include <string>

#include "plugins/cdburner/cdburner_base_action.h"

namespace quillon {

class TKWCDEraseCDRWAction : public TKWCDBurnerBaseAction {
  QUILLON_ACTION(TKWCDEraseCDRWAction, TKWCDBurnerBaseAction)

 public:
  TKWCDEraseCDRWAction();

  static std::string GetActionName() { return "Erase CD/DVD RW disc"; }

  bool GetQuickErase() const { return quickErase_; }
  void SetQuickErase(bool value) { quickErase_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetReadOnlyProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\EraseCDRW.html"; }
  int32_t GetHelpTopicID() override { return 2170; }
  void TerminateAction() override;

 protected:
  bool DoAction() override;

 private:
  bool quickErase_ = false;
};

}  // namespace quillon
