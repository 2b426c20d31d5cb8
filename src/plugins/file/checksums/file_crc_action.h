// "Calculate File CRC32": the CRC-32 of a file into the log and a variable, optionally
// failing unless it equals a second file's or a given one.
#pragma once

#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class IFileSystem;

class TKWFileCRCAction : public TKWAction {
  QUILLON_ACTION(TKWFileCRCAction, TKWAction)

 public:
  TKWFileCRCAction();

  static std::string GetActionName() { return "Calculate File CRC32"; }

  void SetFileSystem(IFileSystem& fileSystem) { fileSystem_ = &fileSystem; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\FileCRC.html"; }
  int32_t GetHelpTopicID() override { return 3290; }

 protected:
  bool Execute() override;

 private:
  std::string fileName_;
  std::string variable_;
  bool failIfDiffToFile_ = false;
  std::string compareToFile_;
  bool failIfDiffToCRC_ = false;
  std::string compareToCRC_;
  bool useDecimal_ = false;

  bool Compute(const std::string& file, bool secondFile, std::string& sum);

  IFileSystem* fileSystem_;
};

}  // namespace quillon
