// Move Directory and Rename File or Directory: one rename handed to the system. A folder is
// never put in place of an existing one; a file replaces another only when asked to.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

class TKWMoveDirectoryAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TKWMoveDirectoryAction, TKWAction)

 public:
  static std::string GetActionName() { return "Move Directory"; }
  static std::string GetActionKeywords() { return "Folder"; }

  std::string Directory;
  std::string DestinationDirectory;

  std::string GetFormattedDescription() override;
  int32_t GetHelpTopicID() override { return 3110; }
  std::string GetQuickHelpFilename() override { return "Plugins\\MoveDirectory.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 protected:
  bool Execute() override;
};

class TCustomRenameDirAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TCustomRenameDirAction, TKWAction)

 public:
  static std::string GetActionName() { return "Rename File or Directory"; }

  std::string SourceDirectory;
  std::string NewDirName;
  std::string SourceFile;
  bool RenameDir = true;
  bool OverWriteExisting = false;

  std::string GetFormattedDescription() override;
  int32_t GetHelpTopicID() override { return 2460; }
  std::string GetQuickHelpFilename() override { return "Plugins\\RenameDirectory.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 protected:
  bool Execute() override;

 private:
  // Where the source goes: beside it for a folder, beside it or anywhere for a file. Empty
  // when a folder's new name is refused.
  std::string TargetOf(const std::string& source, const std::string& newName);
};

class TRenameDirAction : public TCustomRenameDirAction {
  QUILLON_ACTION(TRenameDirAction, TCustomRenameDirAction)
};

}  // namespace quillon
