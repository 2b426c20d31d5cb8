// AssemblyInfo Updater: sets attribute values in AssemblyInfo files and adds those a file lacks,
// from typed values, from a .NET version property set and from two event scripts. Files are
// named one a line; a file-name part with wildcards searches its folder (and, with Recurse,
// the folders below).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/string_list.h"
#include "plugins/dotnet/assemblyinfo/assembly_info.h"

namespace quillon {

class TKWAssemblyInfoUpdaterAction : public TKWAction,
                                     public IActionRenameVariableReferences,
                                     public IQuillonAssemblyInfoCallBack {
  QUILLON_ACTION(TKWAssemblyInfoUpdaterAction, TKWAction)

 public:
  TKWAssemblyInfoUpdaterAction();

  static std::string GetActionName() { return "AssemblyInfo Updater"; }

  const TStringList& GetSelection() const { return selection_; }
  void SetSelection(const TStringList& value) { selection_.Assign(value); }
  bool GetBackupFiles() const { return backupFiles_; }
  void SetBackupFiles(bool value) { backupFiles_ = value; }
  bool GetRecurse() const { return recurse_; }
  void SetRecurse(bool value) { recurse_ = value; }
  const TStringList& GetAttributes() const { return attributes_; }
  void SetAttributes(const TStringList& value) { attributes_.Assign(value); }
  bool GetFullyQualifyPropSet() const { return fullyQualifyPropSet_; }
  void SetFullyQualifyPropSet(bool value) { fullyQualifyPropSet_ = value; }
  bool GetUpdateOnly() const { return updateOnly_; }
  void SetUpdateOnly(bool value) { updateOnly_ = value; }
  bool GetUpdateAssemblyVersion() const { return updateAssemblyVersion_; }
  void SetUpdateAssemblyVersion(bool value) { updateAssemblyVersion_ = value; }
  bool GetUpdateAssemblyFileVersion() const { return updateAssemblyFileVersion_; }
  void SetUpdateAssemblyFileVersion(bool value) { updateAssemblyFileVersion_ = value; }
  std::string GetPropertySetForVersion() const { return propertySetForVersion_; }
  void SetPropertySetForVersion(const std::string& value) { propertySetForVersion_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\AssemblyInfoUpdater.html"; }
  int32_t GetHelpTopicID() override { return 2500; }

  // IActionRenameVariableReferences: references in Attributes only.
  void RenameVariableReference(const TStringList& lines) override;

  // IQuillonAssemblyInfoCallBack: the event scripts and the log.
  void OnProcessFile(const std::string& fileName, IQuillonAssemblyInfoUpdater& updater) override;
  void AssemblyInfoProcessMessage(const std::string& message) override;
  void AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName,
                                std::string& entryValue) override;

  // The files of the selection as a run finds them; false when a line failed to expand.
  bool BuildFileList(std::vector<std::string>& files);

 protected:
  bool Execute() override;

 private:
  void SearchFolder(const std::string& folder, const std::string& mask, std::vector<std::string>& files);
  bool QueueEntries(IQuillonAssemblyInfoUpdater& updater);
  bool QueueVersion(IQuillonAssemblyInfoUpdater& updater, bool fileVersion);
  // A text expanded from a password variable: messages quote it in its display form.
  void NoteShown(const std::string& expanded, const std::string& display);
  // A message with each such text in its display form.
  std::string Shown(std::string message) const;

  // Expanded texts, each with its display form, of the run under way.
  std::vector<std::pair<std::string, std::string>> shown_;
  TStringList selection_;
  bool backupFiles_ = true;
  bool recurse_ = false;
  TStringList attributes_;
  bool fullyQualifyPropSet_ = false;
  bool updateOnly_ = false;
  bool updateAssemblyVersion_ = false;
  bool updateAssemblyFileVersion_ = false;
  std::string propertySetForVersion_;
};

}  // namespace quillon
