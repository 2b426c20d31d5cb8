/*
 * Deletes the files of one folder that a pattern matches, and counts them. Execute expands and
 * trims the pattern, refuses one without a folder or whose folder leads to the root, and passes
 * the rest to DeleteMatches, which ends at the first failure or stop request. The two share
 * filesAffected_: Execute resets it, DeleteMatches raises it after each confirmed deletion, and
 * Execute reads it for the closing message and for FailIfNoFile.
 */
#include "plugins/file/files/delete_files_action.h"

#include <cerrno>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/shown_name.h"
#include "core/base/convert.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/utils/file_search.h"
#include "platform/filesystem/file_system.h"
#include "platform/filesystem/named_entry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TCustomDeleteFilesAction) {}

// The fields and the work belong to the base class, which publishes nothing itself; a derived
// class decides which of them to publish.
QUILLON_IMPLEMENT_CLASS(TDeleteFilesAction) {
  ActionSummary(c, "Deletes the files that match FileSpec.");
  using T = TDeleteFilesAction;
  c.Property("FileSpec", &T::FileSpec);
  c.Property("DeleteReadOnly", &T::DeleteReadOnly);
  c.Property("DeleteHidden", &T::DeleteHidden);
  c.Property("FailIfNoFile", &T::FailIfNoFile);
}

bool TCustomDeleteFilesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FileSpec.empty()) return true;
  error->AddError("File Spec", "The file spec has not been set", nullptr);
  return false;
}

void TCustomDeleteFilesAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Delete Files]", "FileSpec=File specification", "DeleteReadOnly=Delete read only files",
                           "DeleteHidden=Delete hidden files", "FailIfNoFile=Fail if no file"}) {
    list.Add(line);
  }
}

void TCustomDeleteFilesAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("FileSpec=Either specify the name/path of a file, or use a file specification that includes wild cards "
           "(* or ?)");
  list.Add("DeleteReadOnly=Clear the read only attribute of matching files so that they can be deleted");
  list.Add("DeleteHidden=Clear the hidden attribute of matching files before they are deleted");
  list.Add("FailIfNoFile=Force the action to fail if no files are deleted");
}

bool TCustomDeleteFilesAction::Execute() {
  // Reset before any early return, so that GetFilesAffected never gives the count of an earlier
  // run.
  filesAffected_ = 0;
  std::string spec;
  try {
    spec = ExpandExpression(FileSpec, true);
  } catch (const Exception& error) {
    SendMessage("Unable to delete file: ", TStatusTag::Error);
    SendMessage("Error: " + std::string(error.what()), TStatusTag::Error);
    return false;
  }
  spec = file_paths::Native(TrimControlAndBlanks(spec));
  // A pattern that expands to nothing counts as no files, so FailIfNoFile alone decides the
  // result.
  if (spec.empty()) return !FailIfNoFile;

  bool result = true;
  // Without a folder the files would be whatever the current folder holds; the root is never
  // swept, however it is written or whatever links lead to it.
  const std::string folder = file_paths::FolderOf(spec);
  if (folder.empty() || LeadsToRootFolder(folder)) {
    SendMessage("Unable to delete files: " + ShownPath(*this, FileSpec, spec), TStatusTag::Error);
    SendMessage("File spec must include a path", TStatusTag::Error);
    // No return here: the zero count goes on to the FailIfNoFile check below.
    result = false;
  } else {
    SendMessage("Deleting files matching filespec: " + ShownPath(*this, FileSpec, spec), TStatusTag::Information);
    result = DeleteMatches(spec, folder);
  }

  // Also reached after a refusal or a failed deletion. A run that fails on its first file adds
  // this message; one that fails on its fourth, with 3 deleted, skips it and the summary and
  // returns false.
  if (filesAffected_ == 0 && FailIfNoFile) {
    SendMessage("Failing because 0 files deleted.", TStatusTag::Error);
    return false;
  }
  if (result) {
    SendMessage(filesAffected_ == 1 ? "1 file deleted." : IntToStr(filesAffected_) + " files deleted.",
                TStatusTag::Success);
  }
  return result;
}

bool TCustomDeleteFilesAction::DeleteMatches(const std::string& spec, const std::string& folder) {
  IFileSystem& files = Files();
  std::vector<TFileEntry> found;
  // The matches are gathered before the first deletion, so the loop works on a fixed list while
  // the folder changes.
  SearchPattern(files, spec, found);
  for (const TFileEntry& entry : found) {
    // Asked before each file. Files already deleted stay deleted, and the run counts as failed.
    if (GetTerminated() || GetStopSignalled()) {
      SendMessage("Stopped after " + IntToStr(filesAffected_) + " file(s) deleted", TStatusTag::Error);
      return false;
    }
    // Folders, and files the system keeps for itself, never match.
    if (entry.Kind == TEntryKind::Directory || (entry.Attributes & file_attributes::kSystem)) continue;
    // Plain joining relies on folder ending in its delimiter.
    const std::string path = folder + entry.Name;
    // A link goes straight to deletion with its attributes as they are.
    if ((DeleteReadOnly || DeleteHidden) && !entry.IsLink) {
      // Each switch clears only its own bit: with DeleteReadOnly alone, a file that is read-only
      // and hidden stays hidden.
      uint32_t attributes = entry.Attributes;
      if (DeleteReadOnly) attributes &= ~file_attributes::kReadOnly;
      if (DeleteHidden) attributes &= ~file_attributes::kHidden;
      files.SetAttributes(path, attributes);
    }
    if (const int error = files.DeleteFile(path)) {
      SendMessage("Error deleting file : " + ShownDerivedPath(*this, path, FileSpec, spec), TStatusTag::Error);
      SendMessage("Error Reason: " + ErrnoText(error), TStatusTag::Error);
      return false;
    }
    // Where a deletion is only pending until the last handle closes, the name would stay.
    TFileEntry still;
    if (files.GetEntry(path, still) == 0) {
      SendMessage("Error deleting file: " + ShownDerivedPath(*this, path, FileSpec, spec), TStatusTag::Error);
      // The deletion itself returned 0, so there is no error code to show; EBUSY describes a file
      // still held open.
      SendMessage("Error reason: " + ErrnoText(EBUSY), TStatusTag::Error);
      return false;
    }
    ++filesAffected_;
  }
  return true;
}

}  // namespace quillon
