// "FileSet Delete Files": deletes the files a file set lists and, on request, listed folders
// with everything in them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/objects/fileset_base_action.h"

namespace quillon {

class IFileDeletionSystem;

class TKWFileSetDeleteAction : public TFileSetBaseAction {
  QUILLON_ACTION(TKWFileSetDeleteAction, TFileSetBaseAction)

 public:
  static std::string GetActionName() { return "FileSet Delete Files"; }
  int32_t GetHelpTopicID() override { return 7570; }
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  bool IgnoreDeleteFailures = false;
  bool LogEachFileDelete = false;
  bool PurgeFolders = false;

  // The machine's file system unless a test puts another in its place.
  void SetFileSystem(std::shared_ptr<IFileDeletionSystem> fileSystem) { fileSystem_ = std::move(fileSystem); }

 protected:
  bool DoFileSetOperation(IKWFileSet& set) override;

 private:
  std::shared_ptr<IFileDeletionSystem> fileSystem_;
};

void RegisterFileSetDeleteAction();

}  // namespace quillon
