// XCopy: copies files and folders by running the system's xcopy tool with a command line built
// from the action's switches; the exclude list goes to the tool in a temporary file, which is
// removed after every run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/datetime.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "plugins/file/tools/command_tool_action.h"

namespace quillon {

QUILLON_ENUM(TKWXCopyMode, mdNormal, mdRecursive, mdTest, mdDirStructure)
QUILLON_ENUM(TKWXCopyLogMode, logNormal, logQuiet, logVerbose)

class TKWXCopyAction : public TKWCommandToolAction {
  QUILLON_ACTION(TKWXCopyAction, TKWCommandToolAction)

 public:
  TKWXCopyAction();
  ~TKWXCopyAction() override;

  static std::string GetActionName() { return "XCopy"; }

  std::string Source;
  std::string Destination;
  TStringList* GetExcludeFiles() const { return excludeFiles_.get(); }
  const TStringList& ExcludeFilesLines() const { return *excludeFiles_; }
  void SetExcludeFiles(const TStringList& lines) { excludeFiles_->Assign(lines); }
  TKWXCopyMode XCopyMode = mdNormal;
  TKWXCopyLogMode XCopyLogMode = logNormal;
  bool OnlyArchiveFiles = false;
  bool TurnOffArchiveBit = false;
  bool CopyHiddenAndSys = false;
  bool OverwriteReadOnly = false;
  bool CopyAttributes = false;
  bool OnlyFilesThatAlreadyExist = false;
  bool CopyUsingShortNames = false;
  bool CopyNetworkedFiles = false;
  bool CopyNewerFiles = false;
  bool CopyFilesChnagedAfter = false;
  bool Verify = false;
  bool IgnoreErrors = false;
  TDateTime ChangedAfterDate;
  bool CopyOwnershipAndACL = false;
  bool CopyFileAuditSettings = false;
  bool CopyEncryptedIfNotSupportedInDest = false;
  bool CopyEmptyDirectories = false;

  // The temporary exclude file of the run in progress; empty between runs.
  std::string ExcludeFileName() const { return excludeFile_; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\XCopy.html"; }
  int32_t GetHelpTopicID() override { return 3240; }

 protected:
  bool Execute() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& executable) override;
  bool InterpretResult(int32_t exitCode) override;

 private:
  // Writes the kept exclude entries to a temporary file and adds its switch; false when the
  // file could not be made (logged).
  bool AddExcludeList(ICommandLineBuilder& builder);
  void DeleteExcludeFile();

  std::unique_ptr<TStringList> excludeFiles_;
  std::string excludeFile_;
};

}  // namespace quillon
