// "FileSet Copy/Move": copies or moves every file of a project file set into a folder, flat or
// keeping each file's path below the set's base folder, with progress over the whole set.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/actions/objects/fileset_base_action.h"
#include "core/base/exception.h"
#include "core/base/reflection/enum_info.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

class TCopyPipeline;

QUILLON_DECLARE_EXCEPTION(ECopyMoveError, Exception);

QUILLON_ENUM(TCopyOverwriteMode, owFail, owOverwrite, owReadOnly, owIgnore)

class TKWFileSetCopyMoveAction : public TFileSetBaseAction, public TFileSystemUser {
  QUILLON_ACTION(TKWFileSetCopyMoveAction, TFileSetBaseAction)

 public:
  TKWFileSetCopyMoveAction();

  static std::string GetActionName() { return "FileSet Copy/Move"; }

  std::string GetDestinationFolder() const { return destinationFolder_; }
  void SetDestinationFolder(const std::string& value) { destinationFolder_ = value; }
  bool GetRecreateHierarchy() const { return recreateHierarchy_; }
  void SetRecreateHierarchy(bool value) { recreateHierarchy_ = value; }
  bool GetMove() const { return move_; }
  void SetMove(bool value) { move_ = value; }
  bool GetFailIfFileNotFound() const { return failIfFileNotFound_; }
  void SetFailIfFileNotFound(bool value) { failIfFileNotFound_ = value; }
  bool GetRefreshBefore() const { return refreshBefore_; }
  void SetRefreshBefore(bool value) { refreshBefore_ = value; }
  TCopyOverwriteMode GetOverwriteMode() const { return overwriteMode_; }
  void SetOverwriteMode(TCopyOverwriteMode value) { overwriteMode_ = value; }
  bool GetClearAttributes() const { return clearAttributes_; }
  void SetClearAttributes(bool value) { clearAttributes_ = value; }

  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  int32_t GetHelpTopicID() override { return 6330; }

 protected:
  bool DoFileSetOperation(IKWFileSet& set) override;

 private:
  std::string Verb() const { return move_ ? "Moving" : "Copying"; }
  // The copies started on the pipeline and not reported yet, oldest first.
  struct TStartedCopy {
    std::string Source;
    std::string Target;
  };
  struct TStartedCopies {
    TCopyPipeline* Pipeline;
    std::deque<TStartedCopy> Files;
  };

  // Copies each entry in order; false when the run was terminated between files.
  bool CopyEntries(const std::string& base, const std::string& destination, const std::vector<std::string>& files);
  // One file from start to end, on this thread.
  void ProcessFile(const std::string& source, const std::string& target);
  // One copy started on the pipeline; the oldest reported once the pipeline is full.
  void StartCopy(TStartedCopies& started, const std::string& source, const std::string& target);
  // Waits for the oldest copy started and reports it as ProcessFile would have.
  void ReportOldest(TStartedCopies& started);
  // Reports every copy started, so that what comes next is said after them.
  void Settle(TStartedCopies& started);
  void Announce(const std::string& source, const std::string& target);
  // Makes the target's folder unless the last file's was the same; 0 or an errno value.
  int PrepareFolder(const std::string& target);
  [[noreturn]] void FailFolder(const std::string& target, int error);
  // The first try at a copy, which makes only a new target.
  TCopyOptions NewTargetCopy();
  // After the first try: a target there is dealt with as the overwrite mode says.
  void FinishCopy(const std::string& source, const std::string& target, int error);
  void FinishFile(const std::string& target, int error);
  TCopyProgressProc ProgressProc();
  enum class TTargetRoom { Free, Made, Skip };  // nothing there; cleared as the mode says; skip the file
  // Clears the way for an existing target as the overwrite mode says.
  TTargetRoom MakeRoomFor(const std::string& target);
  // A target as messages quote it: in its display form, its control characters written out.
  std::string ShownTarget(const std::string& target);
  void Progress(int64_t transferred, int64_t fileSize);

  std::string destinationFolder_;
  bool recreateHierarchy_ = true;
  bool move_ = false;
  bool failIfFileNotFound_ = false;
  bool refreshBefore_ = false;
  TCopyOverwriteMode overwriteMode_ = owFail;
  bool clearAttributes_ = false;

  // Run state, on the run's thread only.
  int64_t bytesDone_ = 0;
  int64_t fileSize_ = 0;
  int64_t totalSize_ = 0;
  int32_t lastPercent_ = 0;
  std::string progressText_;
  std::string lastFolder_;  // made (or found) for the file before
  bool lastFolderMade_ = false;  // this run made it: what is in it, this run put there
  // The destination folder as this run expanded it, which the targets the messages quote start from.
  std::string destination_;
};

}  // namespace quillon
