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

  const std::string& GetVolumeLabel() const { return image_.VolumeLabel; }
  void SetVolumeLabel(const std::string& value) { image_.VolumeLabel = value; }
  const std::string& GetISOFile() const { return isoFile_; }
  void SetISOFile(const std::string& value) { isoFile_ = value; }
  bool GetFailIfFilesMissing() const { return image_.FailIfFilesMissing; }
  void SetFailIfFilesMissing(bool value) { image_.FailIfFilesMissing = value; }
  bool GetReportFilesAdded() const { return image_.ReportFilesAdded; }
  void SetReportFilesAdded(bool value) { image_.ReportFilesAdded = value; }
  bool GetFailIfBigImage() const { return image_.FailIfBigImage; }
  void SetFailIfBigImage(bool value) { image_.FailIfBigImage = value; }
  int32_t GetMaxImageSize() const { return maxImageSize_; }
  void SetMaxImageSize(int32_t value) { maxImageSize_ = value; }
  bool GetUseFileSet() const { return image_.UseFileSet; }
  void SetUseFileSet(bool value) { image_.UseFileSet = value; }
  const std::string& GetFileSetName() const { return image_.FileSetName; }
  void SetFileSetName(const std::string& value) { image_.FileSetName = value; }
  bool GetIncludeHiddenFiles() const { return image_.IncludeHiddenFiles; }
  void SetIncludeHiddenFiles(bool value) { image_.IncludeHiddenFiles = value; }
  const std::string& GetBootImage() const { return image_.BootImage; }
  void SetBootImage(const std::string& value) { image_.BootImage = value; }
  bool GetPreserveFileDateTime() const { return image_.PreserveFileDateTime; }
  void SetPreserveFileDateTime(bool value) { image_.PreserveFileDateTime = value; }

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
  std::string isoFile_;
  int32_t maxImageSize_ = 640;
  TImageSettings image_;
  TCreateFileSystemParams params_;
  std::atomic<bool> abortRequested_{false};
};

}  // namespace quillon
