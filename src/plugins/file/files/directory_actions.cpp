/*
 * Creates, deletes and empties folders. Each Execute expands its path and first settles the cases
 * that need no work: a folder already there for creating, a missing one for deleting and cleaning.
 * Deleting a tree and cleaning both give the contents to a TDirectoryEmptier, set up with rules
 * and with callbacks for messages and pauses. Deleting then removes the folder itself through
 * RemoveTop, while cleaning stops before that. Failures in those two actions travel as exceptions
 * to the catch at the end of Execute, which logs them and returns false.
 */
#include "plugins/file/files/directory_actions.h"

#include <cerrno>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/wait_clock.h"
#include "platform/filesystem/file_system.h"
#include "platform/filesystem/named_entry.h"
#include "plugins/file/files/directory_emptier.h"

namespace quillon {

// Creating and deleting use these shared properties, though deleting hides Force because it has no
// use for it. Cleaning has a path property of its own, Directory.
QUILLON_IMPLEMENT_CLASS(TFileOrDirectoryAction) {
  c.Property("FileOrDirectory", &TFileOrDirectoryAction::FileOrDirectory);
  c.Property("Force", &TFileOrDirectoryAction::Force);
}

QUILLON_IMPLEMENT_CLASS(TCreateDirectoryAction) {
  ActionSummary(c, "Creates a folder, with any missing parent folders.");
}

QUILLON_IMPLEMENT_CLASS(TDeleteDirectoryAction) {
  ActionSummary(c, "Deletes a folder, with DeleteTree everything in it. Symbolic links are deleted, never followed.");
  using T = TDeleteDirectoryAction;
  c.Property("DeleteTree", &T::DeleteTree);
  c.Property("DeleteReadOnly", &T::DeleteReadOnly);
  c.Property("DeleteHidden", &T::DeleteHidden);
  c.Property("LogDeletedFiles", &T::LogDeletedFiles);
  c.Property("EnableDelay", &T::EnableDelay);
  c.Property("FailIfNoDirectory", &T::FailIfNoDirectory);
}

QUILLON_IMPLEMENT_CLASS(TCleanDirectoryAction) {
  ActionSummary(c, "Deletes everything inside a folder and keeps the folder.");
  using T = TCleanDirectoryAction;
  c.Property("Directory", &T::Directory);
  c.Property("FailIfNoDirectory", &T::FailIfNoDirectory);
  c.Property("EnableDelay", &T::EnableDelay);
}

// ---- The shared base.

void TFileOrDirectoryAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("Force=Use Force Directories to create a directory and all parent directories that do not already exist.");
}

// Waits on the terminate event instead of sleeping, so that a termination can cut the pause short.
void TFileOrDirectoryAction::Wait(std::chrono::milliseconds duration) { Clock().WaitFor(TerminateEvent(), duration); }

// ---- Create Directory.

bool TCreateDirectoryAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FileOrDirectory.empty()) return true;
  error->AddError("Directory", "The name of the directory to create has not been set", nullptr);
  return false;
}

void TCreateDirectoryAction::GetPropertyAlias(TStringList& list) {
  TFileOrDirectoryAction::GetPropertyAlias(list);
  list.Add("[Create Directory]");
  // The inherited list may already have a caption for this name. It is taken out first so that the
  // one added below is not a second entry; a negative index means there was none.
  const int existing = list.IndexOfName("FileOrDirectory");
  if (existing >= 0) list.Delete(existing);
  list.Add("FileOrDirectory=Directory");
  list.Add("Force=Force Directories");
}

void TCreateDirectoryAction::GetPropertyHelp(TStringList& list) {
  TFileOrDirectoryAction::GetPropertyHelp(list);
  list.Add("FileOrDirectory=The name of the new directory to create.");
  list.Add("Force=Force directories will create the directory and all parent directories that do not already exist.");
}

bool TCreateDirectoryAction::Execute() {
  // Declared outside the try so that the catch can show it. If the expansion itself throws, it is
  // still empty there.
  std::string directory;
  try {
    directory = file_paths::Native(ExpandExpression(FileOrDirectory, true));
    directory = TrimControlAndBlanks(directory);
    // A path that is blank after expansion leaves nothing to create and counts as success.
    if (directory.empty()) return true;
    // A folder already there is the wanted end state, so the action can be run again without
    // failing.
    if (FolderExists(Files(), directory)) {
      SendMessage("Directory already exists: " + ShownPath(*this, FileOrDirectory, directory), TStatusTag::Success);
      return true;
    }
    // If only "a" exists, "a\b\c" with Force gets both b and c. Without Force just the last folder
    // is asked for, so b must already be there.
    const int error =
        Force ? ForceFolders(Files(), directory) : Files().MakeFolder(file_paths::WithoutTrailingDelimiter(directory));
    if (error == 0) {
      SendMessage("Created directory: " + ShownPath(*this, FileOrDirectory, directory), TStatusTag::Success);
      return true;
    }
    SendMessage("Unable to create directory: " + ShownPath(*this, FileOrDirectory, directory), TStatusTag::Error);
    if (const std::string reason = TrimControlAndBlanks(ErrnoText(error)); !reason.empty()) {
      SendMessage(reason, TStatusTag::Error);
    }
    return false;
  } catch (const Exception& error) {
    SendMessage("Error creating directory: " + ShownPath(*this, FileOrDirectory, directory), TStatusTag::Error);
    SendMessage(ShownMessage(*this, error.Message(), FileOrDirectory, directory), TStatusTag::Error);
    return false;
  }
}

// ---- Delete Directory.

std::string TDeleteDirectoryAction::GetFormattedDescription() {
  return (DeleteTree ? "Delete Tree [ " : "Delete Directory [ ") + FileOrDirectory + " ]";
}

bool TDeleteDirectoryAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FileOrDirectory.empty()) return true;
  error->AddError("Directory", "The directory to delete has not been set", nullptr);
  return false;
}

void TDeleteDirectoryAction::GetHiddenProperties(TStringList& list) {
  TFileOrDirectoryAction::GetHiddenProperties(list);
  list.Add("Force");
}

void TDeleteDirectoryAction::GetPropertyAlias(TStringList& list) {
  TFileOrDirectoryAction::GetPropertyAlias(list);
  for (const char* line : {"[Delete Directory]", "FileOrDirectory=Directory", "DeleteTree=Delete Tree",
                           "DeleteReadOnly=Delete read only directories", "DeleteHidden=Delete hidden directories",
                           "LogDeletedFiles=Log Deleted Files"}) {
    list.Add(line);
  }
}

void TDeleteDirectoryAction::GetPropertyHelp(TStringList& list) {
  TFileOrDirectoryAction::GetPropertyHelp(list);
  list.Add("FileOrDirectory=The directory to delete");
  list.Add("DeleteTree=Delete all files and subdirectories of the directory first");
  list.Add("DeleteReadOnly=Delete Read Only Files, only has any affect when Delete Tree is True");
  list.Add("DeleteHidden=Clear the hidden attribute of the directory before deleting it");
  list.Add("LogDeletedFiles=Log each file and directory as it is deleted");
}

bool TDeleteDirectoryAction::Execute() {
  std::string directory;
  try {
    directory = file_paths::Native(ExpandExpression(FileOrDirectory, true));
    // A missing folder is an error only when FailIfNoDirectory asks for that; otherwise the goal
    // is already met.
    if (!FolderExists(Files(), directory)) {
      if (FailIfNoDirectory) {
        SendMessage(
            "Unable to delete directory " + ShownPath(*this, FileOrDirectory, directory) + ": " + ErrnoText(ENOENT),
            TStatusTag::Error);
        return false;
      }
      SendMessage("Delete directory not necessary because directory does not exist: " +
                      ShownPath(*this, FileOrDirectory, directory),
                  TStatusTag::Success);
      return true;
    }
    // Checked before any attribute is changed or anything is emptied. The exception ends in the
    // catch below, like the other failures here.
    if (IsRootFolder(directory)) throw Exception(kRootFolderRefused);
    // A link to a folder, however it is written, is removed itself; what it leads to is kept.
    if (NamesLink(Files(), directory)) {
      // Returning from this branch keeps the attribute changes and the emptying below away from
      // the folder the link leads to.
      if (const int error = Files().DeleteFile(EntryPath(directory))) {
        throw Exception("Error deleting directory : [" + ErrnoText(error) + "] ");
      }
      SendMessage("Directory deleted: " + ShownPath(*this, FileOrDirectory, directory), TStatusTag::Success);
      return true;
    }
    // This concerns the named folder's own attributes. For what lies inside it, DeleteReadOnly is
    // passed on to the emptier as a rule.
    if (DeleteReadOnly || DeleteHidden) {
      uint32_t attributes = 0;
      Files().GetAttributes(directory, attributes);
      if (DeleteReadOnly) attributes &= ~file_attributes::kReadOnly;
      if (DeleteHidden) attributes &= ~file_attributes::kHidden;
      Files().SetAttributes(directory, attributes);
    }
    // Without DeleteTree nothing inside is touched, so the folder has to be empty already for
    // RemoveTop to succeed.
    if (DeleteTree) {
      TDirectoryEmptier::TRules rules;
      rules.LogEach = LogDeletedFiles;
      rules.ClearReadOnly = DeleteReadOnly;
      rules.ReadOnlySwitch = "DeleteReadOnly";
      rules.Delay = EnableDelay;
      // Handed over as a function, so the emptier sees the current stop state whenever it asks and
      // not the state at the start.
      rules.Stopped = [this] { return GetTerminated() || GetStopSignalled(); };
      // The message callback holds directory by reference and both callbacks hold this, so the
      // emptier must not outlive this call. As a local of the inner block it does not.
      TDirectoryEmptier emptier(
          Files(),
          [this, &directory](const std::string& text, TStatusTag tag) {
            SendMessage(ShownMessage(*this, text, FileOrDirectory, directory), tag);
          },
          [this](std::chrono::milliseconds duration) { Wait(duration); }, rules);
      // No result is checked: RemoveTop follows unless this throws.
      emptier.Empty(directory);
    }
    return RemoveTop(directory);
  } catch (const Exception& error) {
    SendMessage(ShownMessage(*this, error.Message(), FileOrDirectory, directory), TStatusTag::Error);
    SendMessage("Failed to delete directory : " + ShownPath(*this, FileOrDirectory, directory), TStatusTag::Error);
    return false;
  }
}

// Tries the removal twice, then either reports success and returns true or throws for Execute to
// catch; it does not return false.
bool TDeleteDirectoryAction::RemoveTop(const std::string& directory) {
  const std::string path = EntryPath(directory);
  // The optional pause comes before the first try; the longer one before the second try does not
  // depend on EnableDelay.
  if (EnableDelay) Wait(std::chrono::milliseconds(100));
  int error = Files().RemoveFolder(path);
  if (error != 0) {
    // Any error earns one retry, since whatever holds the folder may let go within the 1.5
    // seconds.
    SendMessage(ErrnoText(error) + " : Retrying..", TStatusTag::Warning);
    Wait(std::chrono::milliseconds(1500));
    error = Files().RemoveFolder(path);
  }
  if (error != 0) {
    bool result = false;
    // What counts is whether the folder is gone, not what the last call returned. If something
    // else removes it during the wait, the second try fails with a not-found error, FolderExists
    // says no, and the run still reports the folder as deleted.
    if (!FolderExists(Files(), path)) {
      result = true;
    } else if (error == kErrorPathNotFound || error == kErrorFileNotFound) {
      // Here the folder still seems to exist although the removal could not find it, so
      // FailIfNoDirectory decides. Any other error leaves result false and throws.
      result = !FailIfNoDirectory;
    }
    if (!result) throw Exception("Error deleting directory : [" + ErrnoText(error) + "] ");
  }
  SendMessage("Directory deleted: " + ShownPath(*this, FileOrDirectory, directory), TStatusTag::Success);
  return true;
}

// ---- Clean Directory.

bool TCleanDirectoryAction::Execute() {
  std::string directory;
  if (!TryExpandExpression("Directory", Directory, directory, true)) return false;
  directory = file_paths::Native(directory);
  // FailIfNoDirectory sets both the tag and the result: Error with false, or Information with
  // true.
  if (!FolderExists(Files(), directory)) {
    SendMessage("Directory not found : " + ShownPath(*this, Directory, directory),
                FailIfNoDirectory ? TStatusTag::Error : TStatusTag::Information);
    return !FailIfNoDirectory;
  }
  try {
    SendMessage("Cleaning directory : " + ShownPath(*this, Directory, directory), TStatusTag::Information);
    // Emptying through a link would empty a folder outside the one named.
    if (NamesLink(Files(), directory)) {
      // Deleting removes such a link; cleaning refuses it, as its task is to keep the named folder
      // and empty that one alone.
      throw Exception(ShownPath(*this, Directory, directory) + " is a symbolic link, not a directory");
    }
    TDirectoryEmptier::TRules rules;
    // Always on, because this action publishes no switch for read-only entries.
    rules.ClearReadOnly = true;
    rules.Delay = EnableDelay;
    rules.SystemErrors = true;
    rules.Stopped = [this] { return GetTerminated() || GetStopSignalled(); };
    TDirectoryEmptier emptier(
        Files(),
        [this, &directory](const std::string& text, TStatusTag tag) {
          SendMessage(ShownMessage(*this, text, Directory, directory), tag);
        },
        [this](std::chrono::milliseconds duration) { Clock().WaitFor(TerminateEvent(), duration); }, rules);
    // The folder itself is never removed here, and the success message below is reached only if
    // the emptying did not throw.
    emptier.Empty(directory);
    SendMessage("Directory Cleaned", TStatusTag::Success);
    return true;
  } catch (const Exception& error) {
    // Covers the refused link as well as a failure while emptying. Entries deleted before the
    // failure are not brought back.
    SendMessage("Unable to clean directory : " + ShownPath(*this, Directory, directory), TStatusTag::Error);
    SendMessage(ShownMessage(*this, error.Message(), Directory, directory), TStatusTag::Error);
    return false;
  }
}

}  // namespace quillon
