#include "plugins/file/files/get_file_size_action.h"

#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/format.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/serialization/project_object_guard.h"
#include "core/utils/file_search.h"
#include "core/utils/path_text.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWGetFileSizeAction) {
  ActionSummary(c, "Puts the size of a file, or of a file set's files together, into variables, in bytes and as "
                   "readable text.");
  using T = TKWGetFileSizeAction;
  c.Property("FileName", &T::GetFileName, &T::SetFileName);
  c.Property("FileSetName", &T::GetFileSetName, &T::SetFileSetName);
  c.Property("UseFileSet", &T::GetUseFileSet, &T::SetUseFileSet);
  c.Property("FormattedSizeVariable", &T::GetFormattedSizeVariable, &T::SetFormattedSizeVariable)
      .TypeName("TVariableName");
  c.Property("ValueInBytesVariable", &T::GetValueInBytesVariable, &T::SetValueInBytesVariable)
      .TypeName("TVariableName");
}

std::string FormattedFileSize(int64_t bytes) {
  constexpr int64_t kKB = 1024;
  constexpr int64_t kMB = kKB * 1024;
  constexpr int64_t kGB = kMB * 1024;
  if (bytes < kKB) return Format("%d bytes", {bytes});
  if (bytes < kMB) return Format("%1.1n KB", {double(bytes) / double(kKB)});
  if (bytes < kGB) return Format("%1.1n MB", {double(bytes) / double(kMB)});
  return Format("%1.2n GB", {double(bytes) / double(kGB)});
}

std::string TKWGetFileSizeAction::GetFormattedDescription() {
  return InternalGetActionName() + " [" + (useFileSet_ ? "FileSet: " + fileSetName_ : fileName_) + "]";
}

bool TKWGetFileSizeAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (useFileSet_ && fileSetName_.empty()) {
    error->AddError("FileSet", "FileSet name is blank", nullptr);
    return false;
  }
  if (!useFileSet_ && fileName_.empty()) {
    error->AddError("FileName", "File name is blank", nullptr);
    return false;
  }
  return true;
}

void TKWGetFileSizeAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[File Size]", "FileName=Filename", "FileSetName=FileSet Name", "UseFileSet=Use FileSet",
                           "FormattedSizeVariable=Formatted Size Variable",
                           "ValueInBytesVariable=Value In Bytes Variable"}) {
    list.Add(line);
  }
}

void TKWGetFileSizeAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"[File Size]", "FileName=Name of the file or a file specification (eg. c:\\my files\\*.txt)",
        "FileSetName=The FileSet whose files are measured", "UseFileSet=Measure the files of a FileSet",
        "FormattedSizeVariable=Variable that receives the size as text (eg. 12.5 KB)",
        "ValueInBytesVariable=Variable that receives the size in bytes"}) {
    list.Add(line);
  }
}

bool TKWGetFileSizeAction::Execute() {
  std::string name;
  if (useFileSet_) {
    if (fileSetName_.empty()) {
      SendMessage("Error - FileSet name is blank", TStatusTag::Error);
      return false;
    }
  } else {
    if (fileName_.empty()) {
      SendMessage("Error - File name is blank", TStatusTag::Error);
      return false;
    }
    if (!TryExpandExpression("Filename", fileName_, name, true)) return false;
  }
  TTotal total;
  if (useFileSet_) {
    if (!MeasureFileSet(total)) return false;
    SendMessage("Source : " + fileSetName_, TStatusTag::Information);
  } else {
    const std::string path = path_text::ToSlashes(name);
    if (path.back() == '/') {
      MeasureFolderTree(path, total);
    } else {
      MeasurePattern(path, total);
    }
    SendMessage("Source : " + ShownPath(*this, fileName_, name), TStatusTag::Information);
  }
  const std::string text = FormattedFileSize(total.bytes);
  SendMessage("Total Files : " + std::to_string(total.files), TStatusTag::Information);
  SendMessage("Total Size in Bytes : " + std::to_string(total.bytes), TStatusTag::Information);
  SendMessage("Total formatted size : " + text, TStatusTag::Information);
  if (!valueInBytesVariable_.empty()) SetVariable(valueInBytesVariable_, TVariant(total.bytes));
  if (!formattedSizeVariable_.empty()) SetVariable(formattedSizeVariable_, TVariant(text));
  SendMessage("Success", TStatusTag::Success);
  return true;
}

bool TKWGetFileSizeAction::MeasureFileSet(TTotal& total) {
  std::vector<std::string> entries;
  {
    // Held only while the list is read, so other branches can use the set meanwhile.
    TProjectObjectGuard guard(GetProjectObjectService(), fileSetName_, std::string(kFileSetCategory));
    auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
    if (!fileSet) {
      SendMessage("Could not find FileSet: " + fileSetName_, TStatusTag::Error);
      return false;
    }
    for (const std::string& entry : fileSet->GetFileList()) entries.push_back(entry);
  }
  for (const std::string& entry : entries) {
    // An entry that has gone since the set was listed counts with size 0.
    TFileEntry found;
    // A set's entries are the paths its walk found: a backslash in one is part of a name.
    if (Files().GetEntry(entry, found) == 0 && found.Kind == TEntryKind::File) {
      total.bytes += found.Size;
    }
    ++total.files;
  }
  return true;
}

void TKWGetFileSizeAction::MeasureFolderTree(const std::string& folder, TTotal& total) {
  std::vector<std::string> pending{folder};
  std::vector<TFileEntry> entries;
  while (!pending.empty()) {
    const std::string current = std::move(pending.back());
    pending.pop_back();
    entries.clear();
    if (Files().ListFolder(current, entries, TListDetail::Attributes, {}) != 0) continue;
    const std::string prefix = current.back() == '/' ? current : current + "/";
    for (const TFileEntry& entry : entries) {
      if (entry.Kind == TEntryKind::File) {
        total.bytes += entry.Size;
        ++total.files;
      } else if (entry.Kind == TEntryKind::Directory && !entry.IsLink) {
        pending.push_back(prefix + entry.Name);
      }
    }
  }
}

void TKWGetFileSizeAction::MeasurePattern(const std::string& pattern, TTotal& total) {
  std::vector<TFileEntry> found;
  if (SearchPattern(Files(), pattern, found) != 0) return;
  for (const TFileEntry& entry : found) {
    if (entry.Kind != TEntryKind::File) continue;
    total.bytes += entry.Size;
    ++total.files;
  }
}

}  // namespace quillon
