// The base of the disc actions: the properties they share, the recorder their burner alias
// names, chosen before the type's own work and released after it, and one lock identity so
// that disc actions of parallel branches never run at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/string_list.h"
#include "plugins/cdburner/image_builder.h"

namespace quillon {

class IDiscRecorder;
class IKWActionValidationError;
class IWaitClock;

// The properties of the actions that build an image (Burn CD/DVD and Create ISO Image), as a new
// action has them; the maximum size is each type's own, with a type of its own.
struct TImageSettings {
  std::string VolumeLabel;
  bool FailIfFilesMissing = true;
  bool ReportFilesAdded = false;
  bool FailIfBigImage = false;
  bool UseFileSet = false;
  std::string FileSetName;
  bool IncludeHiddenFiles = true;
  std::string BootImage;
  bool PreserveFileDateTime = false;
};

class TKWCDBurnerBaseAction : public TKWAction {
  QUILLON_ACTION(TKWCDBurnerBaseAction, TKWAction)

 public:
  TKWCDBurnerBaseAction();
  ~TKWCDBurnerBaseAction() override;

  static constexpr const char* kLockID = "ZezorAVUdovez";
  std::string GetObjectLockID() const override { return kLockID; }

  const TStringList& GetFileListStr() const { return fileListStr_; }
  void SetFileListStr(const TStringList& value) { fileListStr_.Assign(value); }
  const std::string& GetCDBurner() const { return cdBurner_; }
  void SetCDBurner(const std::string& value) { cdBurner_ = value; }
  bool GetCloseDisc() const { return closeDisc_; }
  void SetCloseDisc(bool value) { closeDisc_ = value; }
  bool GetTestWrite() const { return testWrite_; }
  void SetTestWrite(bool value) { testWrite_ = value; }
  bool GetJolietFS() const { return jolietFS_; }
  void SetJolietFS(bool value) { jolietFS_ = value; }
  bool GetUDFFS() const { return udfFS_; }
  void SetUDFFS(bool value) { udfFS_ = value; }
  bool GetEjectAfter() const { return ejectAfter_; }
  void SetEjectAfter(bool value) { ejectAfter_ = value; }

  // Chooses the recorder the alias names; false after logging why not.
  virtual bool InitBurner();
  // The recorder of the current run; none outside a run and for actions without a drive.
  IDiscRecorder* Recorder() const { return recorder_.get(); }
  // The clock the action's pauses go through: the system's unless a test puts one in its place;
  // it must outlive the action.
  void SetWaitClock(IWaitClock* clock) { clock_ = clock; }
  // A pause that a termination does not cut short.
  void Pause(int32_t milliseconds);

 protected:
  bool Execute() override;
  virtual bool UseDrive() { return true; }
  virtual bool DoAction() = 0;
  void DoneWithBurner();
  // The files to put in an image: a copy of FileListStr, or the named file set's files and its
  // base folder; false after logging why not.
  bool GatherFileList(bool useFileSet, const std::string& fileSetName, TStringList& files, std::string& baseDir);
  // The file-list and file-set checks of the actions that build an image.
  bool ValidateImageSource(const TImageSettings& settings, const std::shared_ptr<IKWActionValidationError>& error);
  // Fills the builder's record from the settings, with the expanded volume label and boot image,
  // and builds the image for this action; false after logging why. The caller sets the
  // recorder, the sessions, the file systems and the file list.
  bool BuildImage(TCreateFileSystemParams& params, const TImageSettings& settings, int64_t maxImageSize,
                  const std::string& volume, const std::string& boot);

 private:
  TStringList fileListStr_;
  std::string cdBurner_;
  bool closeDisc_ = false;
  bool testWrite_ = false;
  bool jolietFS_ = true;
  bool udfFS_ = false;
  bool ejectAfter_ = false;
  std::unique_ptr<IDiscRecorder> recorder_;
  std::unique_ptr<IDiscBuildHost> buildHost_;
  IWaitClock* clock_ = nullptr;
};

}  // namespace quillon
