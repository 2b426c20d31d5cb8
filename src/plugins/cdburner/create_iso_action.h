// Create ISO Image: builds the same image as a disc burn, without a recorder, and writes it
// into an ISO file. The file is written beside its final name and renamed into place at the
// end, so a failed or terminated run leaves no part of an image and an older file stays.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "plugins/cdburner/cdburner_base_action.h"
#include "plugins/cdburner/image_builder.h"

namespace quillon {

class TKWCDCreateISOAction : public TKWCDBurnerBaseAction {
  QUILLON_ACTION(TKWCDCreateISOAction, TKWCDBurnerBaseAction)

 public:
  TKWCDCreateISOAction();

  static std::string GetActionName() { return "Create ISO Image"; }

  const std::string& GetVolumeLabel() const { return volumeLabel_; }
  void SetVolumeLabel(const std::string& value) { volumeLabel_ = value; }
  const std::string& GetISOFile() const { return isoFile_; }
  void SetISOFile(const std::string& value) { isoFile_ = value; }
  bool GetFailIfFilesMissing() const { return failIfFilesMissing_; }
  void SetFailIfFilesMissing(bool value) { failIfFilesMissing_ = value; }
  bool GetReportFilesAdded() const { return reportFilesAdded_; }
  void SetReportFilesAdded(bool value) { reportFilesAdded_ = value; }
  bool GetFailIfBigImage() const { return failIfBigImage_; }
  void SetFailIfBigImage(bool value) { failIfBigImage_ = value; }
  int32_t GetMaxImageSize() const { return maxImageSize_; }
  void SetMaxImageSize(int32_t value) { maxImageSize_ = value; }
  bool GetUseFileSet() const { return useFileSet_; }
  void SetUseFileSet(bool value) { useFileSet_ = value; }
  const std::string& GetFileSetName() const { return fileSetName_; }
  void SetFileSetName(const std::string& value) { fileSetName_ = value; }
  bool GetIncludeHiddenFiles() const { return includeHiddenFiles_; }
  void SetIncludeHiddenFiles(bool value) { includeHiddenFiles_ = value; }
  const std::string& GetBootImage() const { return bootImage_; }
  void SetBootImage(const std::string& value) { bootImage_ = value; }
  bool GetPreserveFileDateTime() const { return preserveFileDateTime_; }
  void SetPreserveFileDateTime(bool value) { preserveFileDateTime_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\CreateISO.html"; }
  int32_t GetHelpTopicID() override { return 2140; }
  void TerminateAction() override;

  // The builder's record, which tests fill with an image of their own.
  TCreateFileSystemParams& BuildParams() { return params_; }

 protected:
  bool UseDrive() override { return false; }
  bool DoAction() override;

 private:
  bool BuildImage(const std::string& volume, const std::string& boot);

  std::string volumeLabel_;
  std::string isoFile_;
  bool failIfFilesMissing_ = true;
  bool reportFilesAdded_ = false;
  bool failIfBigImage_ = false;
  int32_t maxImageSize_ = 640;
  bool useFileSet_ = false;
  std::string fileSetName_;
  bool includeHiddenFiles_ = true;
  std::string bootImage_;
  bool preserveFileDateTime_ = false;
  TCreateFileSystemParams params_;
  std::atomic<bool> abortRequested_{false};
};

}  // namespace quillon
