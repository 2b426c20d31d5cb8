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

  const std::string& GetVolumeLabel() const { return volumeLabel_; }
  void SetVolumeLabel(const std::string& value) { volumeLabel_ = value; }
  bool GetImportSession() const { return importSession_; }
  void SetImportSession(bool value) { importSession_ = value; }
  bool GetFailIfFilesMissing() const { return failIfFilesMissing_; }
  void SetFailIfFilesMissing(bool value) { failIfFilesMissing_ = value; }
  bool GetReportFilesAdded() const { return reportFilesAdded_; }
  void SetReportFilesAdded(bool value) { reportFilesAdded_ = value; }
  bool GetFailIfBigImage() const { return failIfBigImage_; }
  void SetFailIfBigImage(bool value) { failIfBigImage_ = value; }
  int64_t GetMaxImageSize() const { return maxImageSize_; }
  void SetMaxImageSize(int64_t value) { maxImageSize_ = value; }
  bool GetUseFileSet() const { return useFileSet_; }
  void SetUseFileSet(bool value) { useFileSet_ = value; }
  const std::string& GetFileSetName() const { return fileSetName_; }
  void SetFileSetName(const std::string& value) { fileSetName_ = value; }
  bool GetIncludeHiddenFiles() const { return includeHiddenFiles_; }
  void SetIncludeHiddenFiles(bool value) { includeHiddenFiles_ = value; }
  const std::string& GetBootImage() const { return bootImage_; }
  void SetBootImage(const std::string& value) { bootImage_ = value; }
  TIMAPI2BurnVerificationLevel GetBurnVerificationLevel() const { return verification_; }
  void SetBurnVerificationLevel(TIMAPI2BurnVerificationLevel value) { verification_ = value; }
  bool GetPreserveFileDateTime() const { return preserveFileDateTime_; }
  void SetPreserveFileDateTime(bool value) { preserveFileDateTime_ = value; }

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
  bool BuildImage(IDiscRecorder& recorder, IDiscSessions* sessions, const std::string& volume,
                  const std::string& boot);

  std::string volumeLabel_;
  bool importSession_ = false;
  bool failIfFilesMissing_ = true;
  bool reportFilesAdded_ = false;
  bool failIfBigImage_ = false;
  int64_t maxImageSize_ = 640;
  bool useFileSet_ = false;
  std::string fileSetName_;
  bool includeHiddenFiles_ = true;
  std::string bootImage_;
  TIMAPI2BurnVerificationLevel verification_ = TIMAPI2BurnVerificationLevel::None;
  bool preserveFileDateTime_ = false;
  TCreateFileSystemParams params_;
  TDiscWriteRun run_{*this};
};

}  // namespace quillon
