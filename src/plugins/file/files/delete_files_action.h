// Delete File(s): every file of one folder that a name or wildcard pattern matches,
// optionally making read-only and hidden files deletable first. Subfolders are left alone.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

class TCustomDeleteFilesAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TCustomDeleteFilesAction, TKWAction)

 public:
  static std::string GetActionName() { return "Delete File(s)"; }

  std::string FileSpec;
  bool DeleteReadOnly = false;
  bool DeleteHidden = false;
  bool FailIfNoFile = true;
  // Files deleted by the last run.
  int32_t GetFilesAffected() const { return filesAffected_; }

  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + FileSpec + " ]"; }
  int32_t GetHelpTopicID() override { return 550; }
  std::string GetQuickHelpFilename() override { return "Plugins\\DeleteFiles.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 protected:
  bool Execute() override;

 private:
  // Deletes what the pattern matches in folder; false at the first failure.
  bool DeleteMatches(const std::string& spec, const std::string& folder);

  int32_t filesAffected_ = 0;
};

class TDeleteFilesAction : public TCustomDeleteFilesAction {
  QUILLON_ACTION(TDeleteFilesAction, TCustomDeleteFilesAction)
};

}  // namespace quillon
