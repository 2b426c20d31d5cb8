#include "plugins/file/files/rename_actions.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "platform/filesystem/file_system.h"
#include "platform/filesystem/named_entry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWMoveDirectoryAction) {
  ActionSummary(c, "Moves a folder and everything in it to a new place.");
  c.Property("Directory", &TKWMoveDirectoryAction::Directory);
  c.Property("DestinationDirectory", &TKWMoveDirectoryAction::DestinationDirectory);
}

QUILLON_IMPLEMENT_CLASS(TCustomRenameDirAction) {}

QUILLON_IMPLEMENT_CLASS(TRenameDirAction) {
  ActionSummary(c, "Renames a file or folder.");
  using T = TRenameDirAction;
  c.Property("SourceDirectory", &T::SourceDirectory);
  c.Property("NewDirName", &T::NewDirName);
  c.Property("SourceFile", &T::SourceFile);
  c.Property("RenameDir", &T::RenameDir);
  c.Property("OverWriteExisting", &T::OverWriteExisting);
}

// ---- Move Directory.

std::string TKWMoveDirectoryAction::GetFormattedDescription() {
  return InternalGetActionName() + " [" + Directory + " -> " + DestinationDirectory + "]";
}

bool TKWMoveDirectoryAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (Directory.empty()) {
    error->AddError("Source directory", "A source directory has not been specified", nullptr);
    valid = false;
  }
  if (DestinationDirectory.empty()) {
    error->AddError("Destination directory", "A destination directory has not been specified", nullptr);
    valid = false;
  }
  return valid;
}

void TKWMoveDirectoryAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[Move Directory]");
  list.Add("Directory=Source Directory");
  list.Add("DestinationDirectory=Destination Directory");
}

void TKWMoveDirectoryAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("Directory=Source directory to move");
  list.Add("DestinationDirectory=New complete path for the directory");
}

bool TKWMoveDirectoryAction::Execute() {
  std::string source;
  std::string destination;
  if (!TryExpandExpression("Directory", Directory, source, true)) return false;
  if (!TryExpandExpression("DestinationDirectory", DestinationDirectory, destination, true)) return false;
  source = file_paths::Native(source);
  destination = file_paths::Native(destination);
  // A link, however it is written, moves itself, never the folder it leads to.
  const int error =
      Files().MoveFile(EntryPath(source), file_paths::WithoutTrailingDelimiter(destination), TMoveOptions{});
  if (error == 0) {
    SendMessage("Directory : " + ShownPath(*this, Directory, source) +
                    " moved to : " + ShownPath(*this, DestinationDirectory, destination),
                TStatusTag::Success);
    return true;
  }
  SendMessage("Error moving Directory : " + ShownPath(*this, Directory, source) +
                  " to : " + ShownPath(*this, DestinationDirectory, destination),
              TStatusTag::Error);
  SendMessage("Error : " + ErrnoText(error), TStatusTag::Error);
  return false;
}

// ---- Rename File or Directory.

std::string TCustomRenameDirAction::GetFormattedDescription() {
  return "Rename [ " + (RenameDir ? SourceDirectory : SourceFile) + " ] to [ " + NewDirName + " ]";
}

bool TCustomRenameDirAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (RenameDir && SourceDirectory.empty()) {
    error->AddError("Directory", "The existing directory has not been set", nullptr);
    valid = false;
  }
  if (!RenameDir && SourceFile.empty()) {
    error->AddError("File", "The existing file name has not been set", nullptr);
    valid = false;
  }
  if (NewDirName.empty()) {
    error->AddError("New name", "The new name of the directory or file has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TCustomRenameDirAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Rename File or Directory]", "SourceDirectory=Source Directory", "NewDirName=New Name",
                           "SourceFile=Source File", "RenameDir=Rename Directory"}) {
    list.Add(line);
  }
}

void TCustomRenameDirAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("SourceDirectory=The directory to rename");
  list.Add("NewDirName=The new name of the directory or file; a file may be given a new path as well");
  list.Add("SourceFile=The file to rename");
  list.Add("RenameDir=Choose to rename a file or a directory");
}

bool TCustomRenameDirAction::Execute() {
  const std::string kind = RenameDir ? "Directory " : "File ";
  std::string source;
  if (!TryExpandExpression(RenameDir ? "Directory Name" : "File Name", RenameDir ? SourceDirectory : SourceFile,
                           source, true)) {
    return false;
  }
  source = file_paths::Native(source);
  if (RenameDir ? !FolderExists(Files(), source) : !FileExists(Files(), source)) {
    SendMessage(kind + "\"" + ShownPath(*this, RenameDir ? SourceDirectory : SourceFile, source) + "\" doesn't exist",
                TStatusTag::Error);
    return false;
  }
  std::string newName;
  if (!TryExpandExpression("New Name", NewDirName, newName, true)) return false;
  const std::string target = TargetOf(source, newName);
  if (target.empty()) return false;

  TMoveOptions options;
  options.ReplaceExisting = !RenameDir && OverWriteExisting;
  const int error = Files().MoveFile(file_paths::WithoutTrailingDelimiter(source), target, options);
  if (error == 0) {
    SendMessage(kind + "\"" + ShownPath(*this, RenameDir ? SourceDirectory : SourceFile, source) + "\" renamed to \"" +
                    ShownPath(*this, NewDirName, newName) + "\"",
                TStatusTag::Success);
    return true;
  }
  SendMessage("Unable to rename " + kind + "\"" + ShownPath(*this, RenameDir ? SourceDirectory : SourceFile, source) +
                  "\" to \"" + ShownPath(*this, NewDirName, newName) + "\"",
              TStatusTag::Error);
  SendMessage(ErrnoText(error), TStatusTag::Error);
  return false;
}

std::string TCustomRenameDirAction::TargetOf(const std::string& source, const std::string& newName) {
  if (RenameDir) {
    // "/" is the delimiter here as "\" is on Windows: either would move the folder elsewhere.
    if (newName.find_first_of("\\:/") != std::string::npos) {
      SendMessage("Error: New name contains illegal characters", TStatusTag::Error);
      SendMessage("Make sure new name does not contain path or drive information", TStatusTag::Error);
      return {};
    }
    return file_paths::FolderOf(file_paths::WithoutTrailingDelimiter(source)) + newName;
  }
  const std::string name = file_paths::Native(newName);
  return file_paths::FolderOf(name).empty() ? file_paths::FolderOf(source) + name : name;
}

}  // namespace quillon
