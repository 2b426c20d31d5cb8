// "Get Disk Free Space": the free bytes of a drive, named by a letter or by a variable that
// holds one, into a variable.
#pragma once

#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class TDiskInfoAction : public TKWAction {
  QUILLON_ACTION(TDiskInfoAction, TKWAction)

 public:
  static std::string GetActionName() { return "Get Disk Free Space"; }
  static std::string GetActionKeywords() { return "Drive"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DiskFreeSpace.html"; }
  int32_t GetHelpTopicID() override { return 1570; }

 protected:
  bool Execute() override;

 private:
  // The drive text from the variable or the property; false after logging why.
  bool DriveText(std::string& drive);

  std::string drive_ = "C";
  std::string variable_;
  std::string driveVariable_;
  bool driveFromVariable_ = false;
};

}  // namespace quillon
