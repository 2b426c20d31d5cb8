// If File/Folder Exists: whether a file, a folder or anything a wildcard pattern matches
// exists, or any file of a project file set; the answer goes into a Boolean variable on
// request, and the action succeeds or fails by the chosen rule.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

QUILLON_ENUM(TFileExistsMode, feFailIfExists, feFailIfMissing, feIgnore)

class TFileExistsAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TFileExistsAction, TKWAction)

 public:
  static std::string GetActionName() { return "If File/Folder Exists"; }
  static std::string GetActionKeywords() { return "Directory FileSet Check"; }

  std::string FileOrDirectory;
  std::string FileSet;
  TFileExistsMode ExistsMode = feFailIfMissing;
  std::string Variable;
  bool UseFileSpec = true;

  // The older form of the mode: true fails when found, false when missing.
  void SetFailIfExists(bool value) { ExistsMode = value ? feFailIfExists : feFailIfMissing; }

  std::string GetFormattedDescription() override;
  int32_t GetHelpTopicID() override { return 551; }
  std::string GetQuickHelpFilename() override { return "Plugins\\CheckFileExists.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  // The tag of a found or not-found line under the mode.
  TStatusTag TagFor(bool found) const;

 protected:
  bool Execute() override;

 private:
  bool CheckFileSpec();
  bool CheckFileSet();
};

}  // namespace quillon
