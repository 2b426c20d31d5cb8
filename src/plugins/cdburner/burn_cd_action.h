// Burn CD/DVD: builds an image of the file selections or a file set, optionally importing the
// medium's last session, and burns it onto the medium in the recorder the burner alias names,
// with progress, test write, close and eject.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/cdburner/cdburner_base_action.h"
#include "plugins/cdburner/disc_write_run.h"
#include "plugins/cdburner/image_builder.h"

namespace quillon {

class TKWCDBurnCDAction : public TKWCDBurnerBaseAction {
  QUILLON_ACTION(TKWCDBurnCDAction, TKWCDBurnerBaseAction)

 public:
  TKWCDBurnCDAction();

  static std::string GetActionName() { return "Burn CD/DVD"; }

  const std::string& GetVolumeLabel() const { return image_.VolumeLabel; }
  void SetVolumeLabel(const std::string& value) { image_.VolumeLabel = value; }
  bool GetImportSession() const { return importSession_; }
  void SetImportSession(bool value) { importSession_ = value; }
  bool GetFailIfFilesMissing() const { return image_.FailIfFilesMissing; }
  void SetFailIfFilesMissing(bool value) { image_.FailIfFilesMissing = value; }
  bool GetReportFilesAdded() const { return image_.ReportFilesAdded; }
  void SetReportFilesAdded(bool value) { image_.ReportFilesAdded = value; }
  bool GetFailIfBigImage() const { return image_.FailIfBigImage; }
  void SetFailIfBigImage(bool value) { image_.FailIfBigImage = value; }
  int64_t GetMaxImageSize() const { return maxImageSize_; }
  void SetMaxImageSize(int64_t value) { maxImageSize_ = value; }
  bool GetUseFileSet() const { return image_.UseFileSet; }
  void SetUseFileSet(bool value) { image_.UseFileSet = value; }
  const std::string& GetFileSetName() const { return image_.FileSetName; }
  void SetFileSetName(const std::string& value) { image_.FileSetName = value; }
  bool GetIncludeHiddenFiles() const { return image_.IncludeHiddenFiles; }
  void SetIncludeHiddenFiles(bool value) { image_.IncludeHiddenFiles = value; }
  const std::string& GetBootImage() const { return image_.BootImage; }
  void SetBootImage(const std::string& value) { image_.BootImage = value; }
  TIMAPI2BurnVerificationLevel GetBurnVerificationLevel() const { return verification_; }
  void SetBurnVerificationLevel(TIMAPI2BurnVerificationLevel value) { verification_ = value; }
  bool GetPreserveFileDateTime() const { return image_.PreserveFileDateTime; }
  void SetPreserveFileDateTime(bool value) { image_.PreserveFileDateTime = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetReadOnlyProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\BurnCD.html"; }
  int32_t GetHelpTopicID() override { return 2130; }
  void TerminateAction() override;

  // The builder's record, which tests fill with an image of their own.
  TCreateFileSystemParams& BuildParams() { return params_; }

 protected:
  bool DoAction() override;

 private:
  bool Burn(IDiscRecorder& recorder, const std::string& volume, const std::string& boot);

  bool importSession_ = false;
  int64_t maxImageSize_ = 640;
  TIMAPI2BurnVerificationLevel verification_ = TIMAPI2BurnVerificationLevel::None;
  TImageSettings image_;
  TCreateFileSystemParams params_;
  TDiscWriteRun run_{*this};
};

}  // namespace quillon
