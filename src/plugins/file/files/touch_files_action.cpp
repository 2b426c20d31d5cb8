#include "plugins/file/files/touch_files_action.h"

#include <cerrno>

#include <optional>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/convert.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/shown_name.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/serialization/project_object_guard.h"
#include "core/utils/file_search.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/dos_file_time.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TCustomTouchFilesAction) {}

QUILLON_IMPLEMENT_CLASS(TTouchFilesAction) {
  ActionSummary(c, "Sets the date and time of files or folders: to now, or to a given date and time.");
  using T = TTouchFilesAction;
  c.Property("DateTime", &T::DateTime).TypeName("TDateTime");
  c.Property("FileSpec", &T::FileSpec);
  c.Property("TouchDate", &T::TouchDate);
  c.Property("TouchTime", &T::TouchTime);
  c.Property("TouchReadOnly", &T::TouchReadOnly);
  c.Property("Recurse", &T::Recurse);
  c.Property("FileCount", &T::GetFileCount).Stored(false);
  c.Property("UseNow", &T::UseNow);
  c.Property("DateTimeAsString", &T::GetDateTimeAsString, &T::SetDateTimeAsString).Stored(false);
  c.Property("LogFilesAffected", &T::LogFilesAffected);
  c.Property("FileSetName", &T::FileSetName);
  c.Property("UseFileSet", &T::UseFileSet);
  c.Property("TouchOperation", &T::TouchOperation);
  c.Property("VariableName", &T::VariableName).TypeName("TVariableName");
}

namespace {

// Puts an entry's read-only bit back on every way out of its touch.
class TReadOnlyRestorer {
 public:
  TReadOnlyRestorer(IFileSystem& files, std::string path, uint32_t attributes)
      : files_(files), path_(std::move(path)), attributes_(attributes) {}
  ~TReadOnlyRestorer() { files_.SetAttributes(path_, attributes_); }
  TReadOnlyRestorer(const TReadOnlyRestorer&) = delete;
  TReadOnlyRestorer& operator=(const TReadOnlyRestorer&) = delete;

 private:
  IFileSystem& files_;
  std::string path_;
  uint32_t attributes_;
};

bool Touches(TTouchOperation operation, const TFileEntry& entry) {
  const bool folder = entry.Kind == TEntryKind::Directory;
  if (operation == toFiles) return !folder;
  if (operation == toDirs) return folder;
  return true;
}

}  // namespace

TCustomTouchFilesAction::TCustomTouchFilesAction() : DateTime(Now()) {}

std::string TCustomTouchFilesAction::GetDateTimeAsString() const { return FormatDateTime("c", DateTime); }

void TCustomTouchFilesAction::SetDateTimeAsString(const std::string& value) {
  TDateTime parsed = 0;
  if (TryStrToDateTime(value, parsed)) DateTime = parsed;
}

std::string TCustomTouchFilesAction::GetFormattedDescription() {
  return InternalGetActionName() + " [" + (UseFileSet ? FileSetName : FileSpec) + "]";
}

bool TCustomTouchFilesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (FileSpec.empty() && !UseFileSet) {
    error->AddError("File Spec", "File spec has not been set", nullptr);
    valid = false;
  }
  if (FileSetName.empty() && UseFileSet) {
    error->AddError("File Set", "File Set has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TCustomTouchFilesAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("DateTime");
  list.Add("FileCount");
  list.Add("DateTimeAsString");
}

void TCustomTouchFilesAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Touch]", "TouchDate=Touch Date", "TouchTime=Touch Time", "Recurse=Recurse Directories",
                           "TouchReadOnly=Touch Read Only", "FileSpec=File Specification", "UseNow=Use Now",
                           "[Logging]", "LogFilesAffected=Log Files Affected"}) {
    list.Add(line);
  }
}

void TCustomTouchFilesAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"TouchDate=Set the date of each file", "TouchTime=Set the time of each file",
                           "Recurse=Also touch matching files in all subdirectories",
                           "TouchReadOnly=Also touch read only files", "FileSpec=File Specification (wildcards may be used)",
                           "UseNow=Use the date and time at which the action runs", "LogFilesAffected=Log each file touched"}) {
    list.Add(line);
  }
}

TDateTime TCustomTouchFilesAction::RunDateTime() {
  if (UseNow) return Now();
  if (!VariableName.empty()) {
    const TVariant value = GetVariableValue(VariableName);
    if (value.VarType() == varDate) return value.ToDateTime();
  }
  return DateTime;
}

bool TCustomTouchFilesAction::Execute() {
  if (!TouchDate && !TouchTime) {
    SendMessage("Both Touch Date and Touch Time are not set, nothing to do", TStatusTag::Error);
    return false;
  }
  const TDateTime when = RunDateTime();
  fileCount_ = 0;
  static const char* const kOperations[] = {"Touching Files Only", "Touching Directories Only",
                                            "Touching Files and Directories"};
  SendMessage(kOperations[TouchOperation], TStatusTag::Information);
  return UseFileSet ? RunFileSet(when) : RunFileSpec(when);
}

bool TCustomTouchFilesAction::RunFileSet(TDateTime when) {
  // The set stays locked for the whole walk.
  TProjectObjectGuard guard(GetProjectObjectService(), FileSetName, std::string(kFileSetCategory));
  auto set = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
  // Not caught here: the run of the action ends with it.
  if (!set) throw Exception("FileSet \"" + FileSetName + "\" not found.");
  try {
    SendMessage("Using FileSet: " + FileSetName, TStatusTag::Information);
    std::vector<std::string> entries;
    const TStringList& files = set->GetFileList();
    for (int i = 0; i < files.Count(); ++i) entries.push_back(files[i]);
    TMessageGroupScope group(*this, LogFilesAffected, "Files changed");
    // A failing entry is logged; it does not fail the action. The entries are the paths the
    // set's walk found, each touched as it is: a backslash or a wildcard in one is part of a name.
    for (const std::string& path : entries) {
      if (GetTerminated() || GetStopSignalled()) break;
      TFileEntry entry;
      if (Files().GetKind(path, entry) == 0) TouchFound(path, entry, true, when, group);
    }
  } catch (const Exception& error) {
    SendMessage(error.Message(), TStatusTag::Error);
    return false;
  }
  SendMessage("Processed " + IntToStr(fileCount_) + " file(s)", TStatusTag::Success);
  return true;
}

bool TCustomTouchFilesAction::RunFileSpec(TDateTime when) {
  std::string spec;
  try {
    spec = ExpandExpression(FileSpec, true);
  } catch (const Exception& error) {
    SendMessage(error.Message(), TStatusTag::Error);
    return false;
  }
  spec = file_paths::Native(TrimControlAndBlanks(spec));
  spec_ = spec;
  if (spec.empty()) {
    SendMessage("File spec is blank", TStatusTag::Error);
    return false;
  }
  SendMessage("Touching " + ShownPath(*this, FileSpec, spec) +
                  " using Date/Time: " + FormatDateTime("yyyy-mm-dd hh:nn:ss", when),
              TStatusTag::Information);
  TMessageGroupScope group(*this, LogFilesAffected, "Files Touched");
  const bool result = Walk(spec, when, group, true);
  group.Close();
  SendMessage("Processed " + IntToStr(fileCount_) + " file(s)" + (result ? "" : " before error occurred"),
              result ? TStatusTag::Success : TStatusTag::Error);
  return result;
}

bool TCustomTouchFilesAction::Walk(const std::string& spec, TDateTime when, TMessageGroupScope& group, bool named) {
  bool answer = true;
  try {
    const TSearchPattern pattern = SplitSearchPattern(spec);
    // A walk through a tree changes what is in it: a link found there may lead anywhere, and is
    // left alone. Only the one the user names is followed.
    const bool followLinks = !Recurse || (named && !file_paths::HasWildcards(pattern.Mask));
    std::vector<TFileEntry> found;
    // A folder given that is not there has nothing to touch, nor one gone since its parent was
    // read; one that cannot be read is named, never passed over.
    const int unread = SearchFolder(Files(), pattern.Folder, pattern.Mask, found);
    if (unread != 0 && unread != ENOENT && !(named && unread == ENOTDIR)) {
      group.Close();
      SendMessage("Error reading directory: " + ShownDerivedPath(*this, pattern.Folder, FileSpec, spec_) + ". " +
                      ErrnoText(unread),
                  TStatusTag::Error);
      return false;
    }
    for (const TFileEntry& entry : found) {
      if (GetTerminated() || GetStopSignalled()) {
        group.Close();
        SendMessage("Stopped before touching " +
                        ShownDerivedPath(*this, file_paths::Join(pattern.Folder, entry.Name), FileSpec, spec_),
                    TStatusTag::Error);
        return false;
      }
      if (!TouchFound(file_paths::Join(pattern.Folder, entry.Name), entry, followLinks, when, group)) {
        answer = false;
        break;
      }
    }
    if (!Recurse) return answer;
    std::vector<TFileEntry> folders;
    SearchFolder(Files(), pattern.Folder, "*", folders);
    for (const TFileEntry& entry : folders) {
      // A link to a folder may lead out of the tree, or round in a circle.
      if (entry.Kind != TEntryKind::Directory || entry.IsLink) continue;
      if (GetTerminated() || GetStopSignalled()) return false;
      if (!Walk(file_paths::Join(pattern.Folder, entry.Name) + "/" + pattern.Mask, when, group, false)) answer = false;
    }
  } catch (const Exception& error) {
    group.Close();
    SendMessage(ShownMessage(*this, error.Message(), FileSpec, spec_), TStatusTag::Error);
    return false;
  }
  return answer;
}

bool TCustomTouchFilesAction::TouchFound(const std::string& path, const TFileEntry& entry, bool followLinks,
                                         TDateTime when, TMessageGroupScope& group) {
  if (!Touches(TouchOperation, entry) || (entry.IsLink && !followLinks)) return true;
  const TTouchResult result = TouchEntry(path, when, followLinks);
  if (result == TTouchResult::Failed) {
    group.Close();
    SendMessage("Error touching file: " + ShownDerivedPath(*this, path, FileSpec, spec_) +
                    (touchError_ != 0 ? ": " + ErrnoText(touchError_) : std::string()),
                TStatusTag::Error);
    return false;
  }
  if (result == TTouchResult::Touched && LogFilesAffected) {
    SendMessage("Touched: " + ShownDerivedPath(*this, path, FileSpec, spec_), TStatusTag::Information);
  }
  return true;
}

TCustomTouchFilesAction::TTouchResult TCustomTouchFilesAction::TouchEntry(const std::string& path, TDateTime when,
                                                                           bool followLink) {
  IFileSystem& files = Files();
  touchError_ = 0;
  TFileEntry entry;
  if ((touchError_ = files.GetEntry(path, entry)) != 0) return TTouchResult::Failed;
  // A file may have become a link since the folder was listed.
  if (entry.IsLink && !followLink) return TTouchResult::Skipped;
  std::optional<TReadOnlyRestorer> restorer;
  if (entry.Attributes & file_attributes::kReadOnly) {
    if (!TouchReadOnly) return TTouchResult::Skipped;
    if ((touchError_ = files.SetAttributes(path, entry.Attributes & ~file_attributes::kReadOnly)) != 0) {
      return TTouchResult::Failed;
    }
    restorer.emplace(files, path, entry.Attributes);
  }
  if (!Touches(TouchOperation, entry)) return TTouchResult::Failed;
  const std::optional<int64_t> written = ReplaceDosDateTime(entry.WriteTimeNs, when, TouchDate, TouchTime);
  if (!written) return TTouchResult::Failed;
  if ((touchError_ = files.SetWriteTime(path, *written)) != 0) return TTouchResult::Failed;
  ++fileCount_;
  return TTouchResult::Touched;
}

}  // namespace quillon
