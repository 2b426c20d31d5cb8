// "Folder Iterator": one pass per folder under a starting folder (and, with Recurse, below the
// folders found), each folder before its subfolders. Links to folders are listed, never entered.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/base_iterator.h"
#include "core/base/shown_name.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

class TFolderIterator : public TKWBaseIterator, public TFileSystemUser {
  QUILLON_ACTION(TFolderIterator, TKWBaseIterator)

 public:
  static std::string GetActionName() { return "Folder Iterator"; }

  std::string GetVariableName() const { return GetKWVariable(); }
  void SetVariableName(const std::string& value) { SetKWVariable(value); }
  std::string GetStartingFolder() const { return startingFolder_; }
  void SetStartingFolder(const std::string& value) { startingFolder_ = value; }
  bool GetRecurse() const { return recurse_; }
  void SetRecurse(bool value) {
    recurse_ = value;
    if (value) includeFolderPath_ = true;
  }
  bool GetIncludeFolderPath() const { return includeFolderPath_; }
  void SetIncludeFolderPath(bool value) {
    includeFolderPath_ = value;
    if (!value) recurse_ = false;
  }
  bool GetIncludeHiddenSystem() const { return includeHiddenSystem_; }
  void SetIncludeHiddenSystem(bool value) { includeHiddenSystem_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void StopSignalled() override;
  std::string GetQuickHelpFilename() override { return "Plugins\\FolderIterator.html"; }
  int32_t GetHelpTopicID() override { return 3210; }

  TVariant GetCurrentValue() override;
  std::string ShownValue(const std::string& value) override { return ShownName(value); }
  bool BeforeFirstIteration() override;
  void AfterLastIteration() override;

 private:
  void Search(const std::string& folder);

  std::string startingFolder_;
  bool recurse_ = false;
  bool includeFolderPath_ = true;
  bool includeHiddenSystem_ = false;
  std::vector<std::string> items_;
  // Set by a stop from another thread, read by the search between entries.
  std::atomic<bool> stop_{false};
};

}  // namespace quillon
