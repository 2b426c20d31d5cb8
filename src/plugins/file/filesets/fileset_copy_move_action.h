// "FileSet Copy/Move": copies or moves every file of a project file set into a folder, flat or
// keeping each file's path below the set's base folder, with progress over the whole set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/objects/fileset_base_action.h"
#include "core/base/exception.h"
#include "core/base/reflection/enum_info.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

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
  // Copies each entry in order; false when the run was terminated between files.
  bool CopyEntries(const std::string& base, const std::string& destination, const std::vector<std::string>& files);
  void ProcessFile(const std::string& source, const std::string& target);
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
