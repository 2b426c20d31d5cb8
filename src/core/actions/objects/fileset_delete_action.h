// "FileSet Delete Files": deletes the files a file set lists and, on request, listed folders
// with everything in them.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/objects/fileset_base_action.h"

namespace quillon {

class IFileSystem;
class IWaitClock;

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

  // The machine's file system and clock unless a test puts others in their place; they must
  // outlive the action.
  void SetFileSystem(IFileSystem* fileSystem, IWaitClock* clock) {
    fileSystem_ = fileSystem;
    clock_ = clock;
  }

 protected:
  bool DoFileSetOperation(IKWFileSet& set) override;

 private:
  IFileSystem* fileSystem_ = nullptr;
  IWaitClock* clock_ = nullptr;
};

void RegisterFileSetDeleteAction();

}  // namespace quillon
