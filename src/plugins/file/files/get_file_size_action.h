// "Get File Size": adds up the sizes of a file, a wildcard pattern, a folder tree or a
// project file set, and stores the total and a readable text of it in variables.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

// The readable text of a size: bytes below 1 KB, else KB or MB with one decimal, else GB with
// two, thousands grouped with ",".
std::string FormattedFileSize(int64_t bytes);

class TKWGetFileSizeAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TKWGetFileSizeAction, TKWAction)

 public:
  static std::string GetActionName() { return "Get File Size"; }

  std::string GetFileName() const { return fileName_; }
  void SetFileName(const std::string& value) { fileName_ = value; }
  std::string GetFileSetName() const { return fileSetName_; }
  void SetFileSetName(const std::string& value) { fileSetName_ = value; }
  bool GetUseFileSet() const { return useFileSet_; }
  void SetUseFileSet(bool value) { useFileSet_ = value; }
  std::string GetFormattedSizeVariable() const { return formattedSizeVariable_; }
  void SetFormattedSizeVariable(const std::string& value) { formattedSizeVariable_ = value; }
  std::string GetValueInBytesVariable() const { return valueInBytesVariable_; }
  void SetValueInBytesVariable(const std::string& value) { valueInBytesVariable_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\GetFileSize.html"; }
  int32_t GetHelpTopicID() override { return 8230; }

 protected:
  bool Execute() override;

 private:
  struct TTotal {
    int64_t bytes = 0;
    int64_t files = 0;
  };
  bool MeasureFileSet(TTotal& total);
  void MeasureFolderTree(const std::string& folder, TTotal& total);
  void MeasurePattern(const std::string& pattern, TTotal& total);

  std::string fileName_;
  std::string fileSetName_;
  bool useFileSet_ = false;
  std::string formattedSizeVariable_;
  std::string valueInBytesVariable_;
};

}  // namespace quillon
