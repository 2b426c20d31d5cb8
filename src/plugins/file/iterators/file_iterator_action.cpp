#include "plugins/file/iterators/file_iterator_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/format.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/serialization/project_object_guard.h"
#include "core/utils/path_text.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/iterators/file_pattern_search.h"
#include "plugins/file/iterators/fileset_items.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TCustomFileIterator) {
  using T = TCustomFileIterator;
  c.Property("FileSpec", &T::GetFileSpec, &T::SetFileSpec);
  c.Property("Recurse", &T::GetRecurse, &T::SetRecurse).Default(false);
  c.Property("IncludeFilePath", &T::GetIncludeFilePath, &T::SetIncludeFilePath).Default(true);
  c.Property("FileCount", &T::GetFileCount);
  c.Property("FileIndex", &T::GetFileIndex);
  c.Property("FindAnyFile", &T::GetFindAnyFile, &T::SetFindAnyFile).Default(false);
  c.Property("UseFileSet", &T::GetUseFileSet, &T::SetUseFileSet).Default(false);
  c.Property("FileSetName", &T::GetFileSetName, &T::SetFileSetName);
  c.Property("FileSetRefreshBefore", &T::GetFileSetRefreshBefore, &T::SetFileSetRefreshBefore).Default(true);
  c.Property("FileSetRefreshAfterEach", &T::GetFileSetRefreshAfterEach, &T::SetFileSetRefreshAfterEach)
      .Default(false);
  c.Property("StrictExtensionMatch", &T::GetStrictExtensionMatch, &T::SetStrictExtensionMatch).Default(false);
  c.Property("IncludeRelativePath", &T::GetIncludeRelativePath, &T::SetIncludeRelativePath).Default(false);
  c.Property("IncludedAttributes", &T::GetIncludedAttributes, &T::SetIncludedAttributes)
      .Default(TIncludedAttributes::FilesAndDirectories);
  c.Property("DirectoriesOnly", &T::GetDirectoriesOnly, &T::SetDirectoriesOnly).Stored(false);
  c.Method("Reset", &T::Reset);
}

QUILLON_IMPLEMENT_CLASS(TFileIterator) {
  ActionSummary(c, "Runs its children once for each file that matches a pattern, or each file of a file set, with the "
                   "file's name in a variable.");
}

void TCustomFileIterator::SetRecurse(bool value) {
  recurse_ = value;
  if (value) includeFilePath_ = true;
}

void TCustomFileIterator::SetIncludeFilePath(bool value) {
  includeFilePath_ = value;
  if (!value) {
    recurse_ = false;
  } else {
    SetIncludeRelativePath(false);
  }
}

void TCustomFileIterator::SetIncludeRelativePath(bool value) {
  includeRelativePath_ = value;
  if (value) SetIncludeFilePath(false);
}

void TCustomFileIterator::ResetBuildStatus() {
  TKWBaseIterator::ResetBuildStatus();
  Reset();
}

std::string TCustomFileIterator::GetFormattedDescription() {
  if (useFileSet_) return Format("Iterate FileSet [ %s ]", {fileSetName_});
  return InternalGetActionName() + Format(" [ %s ]", {fileSpec_});
}

bool TCustomFileIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = TKWBaseIterator::Validate(error);
  if (!useFileSet_ && fileSpec_.empty()) {
    error->AddError("File Spec", "File Spec has not been set", nullptr);
    valid = false;
  }
  if (useFileSet_ && fileSetName_.empty()) {
    error->AddError("FileSet", "FileSet name has not been set", nullptr);
    valid = false;
  }
  if (includeFilePath_ && includeRelativePath_) {
    error->AddError("Include Path", "Can not include the path and relative path at the same time.", nullptr);
    valid = false;
  }
  return valid;
}

void TCustomFileIterator::GetHiddenProperties(TStringList& list) {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("FileIndex");
  list.Add("FileCount");
}

void TCustomFileIterator::GetPropertyHelp(TStringList& list) {
  TKWBaseIterator::GetPropertyHelp(list);
  for (const char* line : {"FileSpec=File specification to use to find files (eg. c:\\temp\\*.pdf)",
                           "Recurse=Also search the sub-directories of the file specification's directory",
                           "IncludeFilePath=Include the full path of each file when setting the variable",
                           "FindAnyFile=Also find hidden and system files",
                           "UseFileSet=Iterate the files of a FileSet instead of a file specification",
                           "FileSetName=The FileSet to iterate",
                           "FileSetRefreshBefore=Refresh the FileSet contents before the first iteration",
                           "FileSetRefreshAfterEach=Refresh the FileSet contents after each iteration"}) {
    list.Add(line);
  }
}

void TCustomFileIterator::GetPropertyAlias(TStringList& list) {
  TKWBaseIterator::GetPropertyAlias(list);
  for (const char* line : {"FileSpec=File Spec", "Recurse=Recurse", "IncludeFilePath=Include File Path",
                           "FindAnyFile=Find Any File", "UseFileSet=Use FileSet", "FileSetName=FileSet Name",
                           "FileSetRefreshBefore=Refresh FileSet Before",
                           "FileSetRefreshAfterEach=Refresh FileSet After"}) {
    list.Add(line);
  }
}

void TCustomFileIterator::StopSignalled() {
  TKWBaseIterator::StopSignalled();
  stop_.store(true);
}

TVariant TCustomFileIterator::GetCurrentValue() {
  const int32_t index = GetCurrentIteration() - 1;
  if (index < 0 || index >= GetFileCount()) return TVariant(std::string());
  const std::string& item = items_[std::size_t(index)];
  const char quote = item.empty() ? '\0' : item.front();
  if (item.size() >= 3 && (quote == '"' || quote == '\'') && item.back() == quote) {
    return TVariant(item.substr(1, item.size() - 2));
  }
  return TVariant(item);
}

bool TCustomFileIterator::BeforeFirstIteration() {
  stop_.store(false);
  std::string pattern;
  try {
    pattern = path_text::ToSlashes(ExpandExpression(fileSpec_, true));
  } catch (const std::exception& e) {
    throw EIteratorException("Error Setting File Spec : " + ExceptionMessage(e));
  }
  if (useFileSet_) {
    try {
      items_ = ReadFileSet(true);
    } catch (const EIteratorException&) {
      throw;
    } catch (const std::exception& e) {
      throw EIteratorException("Error while evaluating fileset : " + ExceptionMessage(e));
    }
    if (stop_.load()) return false;
    StartMessageGroup("FileSet " + fileSetName_ + " contents (" + std::to_string(items_.size()) + " files)",
                      gtMessages, TStatusTag::Information);
    if (!items_.empty()) SendMessage(ItemsText(""), TStatusTag::Information);
    EndMessageGroup(TStatusTag::Information);
  } else {
    SendMessage("Searching for Files...", TStatusTag::Information);
    items_.clear();
    try {
      TFilePatternSearchOptions options;
      options.Attributes = includedAttributes_;
      options.FindAnyFile = findAnyFile_;
      options.Recurse = recurse_;
      options.StrictExtension = strictExtensionMatch_;
      options.IncludePath = includeFilePath_;
      TFilePatternSearch(Files(), options, stop_).Run(pattern, items_);
    } catch (const std::exception& e) {
      throw EIteratorException("Error while searching for files : " +
                               ShownMessage(*this, ExceptionMessage(e), fileSpec_, pattern));
    }
    if (stop_.load()) return false;
    SendMessage("Found " + std::to_string(items_.size()) + " Files.", TStatusTag::Information);
    if (!items_.empty()) SendMessage(ItemsText(pattern), TStatusTag::Information);
  }
  SetIterationCount(GetFileCount());
  return true;
}

std::vector<std::string> TCustomFileIterator::ReadFileSet(bool firstPass) {
  std::vector<std::string> files;
  std::string base;
  {
    // The set is held only while it is refreshed and read: parallel branches that use it
    // wait for each other just that long.
    TProjectObjectGuard guard(GetProjectObjectService(), fileSetName_, std::string(kFileSetCategory));
    auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
    if (!fileSet) throw EIteratorException("FileSet \"" + fileSetName_ + "\" not found.");
    if (firstPass ? fileSetRefreshBefore_ : fileSetRefreshAfterEach_) {
      SendMessage("Refreshing fileset...", TStatusTag::Information);
      fileSet->RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
    }
    for (const std::string& file : fileSet->GetFileList()) files.push_back(file);
    if (includeRelativePath_) base = path_text::ToSlashes(fileSet->GetExpandedBaseDirectory());
  }
  // The set's entries are the paths its walk found: a backslash in one is part of a file's name.
  for (std::string& file : files) file = ItemOf(file, base);
  return files;
}

std::string TCustomFileIterator::ItemOf(const std::string& file, const std::string& base) const {
  if (includeFilePath_) return file;
  if (includeRelativePath_) return RelativeItemPath(base, file);
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

void TCustomFileIterator::AfterEachIteration() {
  if (useFileSet_ && fileSetRefreshAfterEach_) RefreshAfterPass();
}

void TCustomFileIterator::RefreshAfterPass() {
  const std::vector<std::string> fresh = ReadFileSet(false);
  const TItemMerge merge = MergeRefreshedItems(items_, std::size_t(GetCurrentIteration()), fresh);
  if (merge.removed > 0) {
    SendMessage(std::to_string(merge.removed) + " file(s) no longer appear in the fileset.", TStatusTag::Information);
  }
  if (merge.added > 0) {
    SendMessage(std::to_string(merge.added) + " new file(s) found in the fileset.", TStatusTag::Information);
  }
  SetIterationCount(GetFileCount());
}

void TCustomFileIterator::AfterLastIteration() {
  if (useFileSet_ && fileSetRefreshAfterEach_) {
    SendMessage("Final file list which was iterated (after all intermediate updates):", TStatusTag::Information);
    SendMessage(ItemsText(""), TStatusTag::Information);
    SendMessage("(" + std::to_string(items_.size()) + " files.)", TStatusTag::Information);
  }
  items_.clear();
}

std::string TCustomFileIterator::ItemsText(const std::string& pattern) {
  std::string text;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    text += (i ? "\n" : "") + ShownDerivedPath(*this, items_[i], pattern.empty() ? "" : fileSpec_, pattern);
  }
  return text;
}

}  // namespace quillon
