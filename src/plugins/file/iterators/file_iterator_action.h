// "File/Fileset Iterator": one pass per file or folder that a pattern finds or that a
// project file set holds, the item (with its path, its path below the set's base, or its name
// alone) in the loop variable. In file-set mode the set can be refreshed after every pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/base_iterator.h"
#include "core/base/shown_name.h"
#include "core/types/action_types.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

class TCustomFileIterator : public TKWBaseIterator, public TFileSystemUser {
  QUILLON_ACTION(TCustomFileIterator, TKWBaseIterator)

 public:
  static std::string GetActionName() { return "File/Fileset Iterator"; }

  // The path options keep each other consistent; a project's values pass through them too.
  std::string GetFileSpec() const { return fileSpec_; }
  void SetFileSpec(const std::string& value) {
    if (value != fileSpec_) fileSpec_ = value;
  }
  bool GetRecurse() const { return recurse_; }
  void SetRecurse(bool value);
  bool GetIncludeFilePath() const { return includeFilePath_; }
  void SetIncludeFilePath(bool value);
  bool GetIncludeRelativePath() const { return includeRelativePath_; }
  void SetIncludeRelativePath(bool value);
  int32_t GetFileCount() const { return int32_t(items_.size()); }
  int32_t GetFileIndex() const { return GetCurrentIteration() - 1; }
  bool GetFindAnyFile() const { return findAnyFile_; }
  void SetFindAnyFile(bool value) { findAnyFile_ = value; }
  bool GetUseFileSet() const { return useFileSet_; }
  void SetUseFileSet(bool value) { useFileSet_ = value; }
  std::string GetFileSetName() const { return fileSetName_; }
  void SetFileSetName(const std::string& value) { fileSetName_ = value; }
  bool GetFileSetRefreshBefore() const { return fileSetRefreshBefore_; }
  void SetFileSetRefreshBefore(bool value) { fileSetRefreshBefore_ = value; }
  bool GetFileSetRefreshAfterEach() const { return fileSetRefreshAfterEach_; }
  void SetFileSetRefreshAfterEach(bool value) { fileSetRefreshAfterEach_ = value; }
  bool GetStrictExtensionMatch() const { return strictExtensionMatch_; }
  void SetStrictExtensionMatch(bool value) { strictExtensionMatch_ = value; }
  TIncludedAttributes GetIncludedAttributes() const { return includedAttributes_; }
  void SetIncludedAttributes(TIncludedAttributes value) { includedAttributes_ = value; }
  // The older form of IncludedAttributes.
  bool GetDirectoriesOnly() const { return includedAttributes_ == TIncludedAttributes::DirectoriesOnly; }
  void SetDirectoriesOnly(bool value) {
    includedAttributes_ = value ? TIncludedAttributes::DirectoriesOnly : TIncludedAttributes::FilesOnly;
  }

  const std::vector<std::string>& Items() const { return items_; }

  void ResetBuildStatus() override;
  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void StopSignalled() override;
  std::string GetQuickHelpFilename() override { return "Plugins\\FileIterator.html"; }
  int32_t GetHelpTopicID() override { return 950; }

  TVariant GetCurrentValue() override;
  std::string ShownValue(const std::string& value) override { return ShownName(value); }
  bool BeforeFirstIteration() override;
  void AfterLastIteration() override;
  void AfterEachIteration() override;

 private:
  // The set's files in item form, refreshed first when the pass calls for it.
  std::vector<std::string> ReadFileSet(bool firstPass);
  std::string ItemOf(const std::string& file, const std::string& base) const;
  void RefreshAfterPass();
  // The items a line each, as the messages quote them: pattern is the expansion they were found
  // by, empty for a file set's.
  std::string ItemsText(const std::string& pattern);

  std::string fileSpec_;
  bool recurse_ = false;
  bool includeFilePath_ = true;
  bool findAnyFile_ = false;
  bool useFileSet_ = false;
  std::string fileSetName_;
  bool fileSetRefreshBefore_ = true;
  bool fileSetRefreshAfterEach_ = false;
  bool strictExtensionMatch_ = false;
  bool includeRelativePath_ = false;
  TIncludedAttributes includedAttributes_ = TIncludedAttributes::FilesAndDirectories;
  std::vector<std::string> items_;
  // Set by a stop from another thread, read by the search between entries.
  std::atomic<bool> stop_{false};
};

class TFileIterator : public TCustomFileIterator {
  QUILLON_ACTION(TFileIterator, TCustomFileIterator)
};

}  // namespace quillon
