#include "plugins/file/files/file_exists_action.h"

#include <exception>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/shown_name.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/serialization/project_object_guard.h"
#include "core/utils/file_search.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TFileExistsAction) {
  ActionSummary(c, "Checks whether a file, folder or wildcard (or a file set's files) exists. It can fail when it "
                   "exists or when it is missing, and puts True or False in a variable.");
  using T = TFileExistsAction;
  c.Property("FileOrDirectory", &T::FileOrDirectory);
  c.Property("FileSet", &T::FileSet);
  c.Property("FailIfExists", [](const T&) { return false; }, &T::SetFailIfExists).Stored(false);
  c.Property("ExistsMode", &T::ExistsMode);
  c.Property("Variable", &T::Variable).TypeName("TVariableName");
  c.Property("UseFileSpec", &T::UseFileSpec);
}

std::string TFileExistsAction::GetFormattedDescription() {
  const std::string subject = UseFileSpec ? "[ " + FileOrDirectory : "Any File in [ " + FileSet;
  return (ExistsMode == feFailIfExists ? "Fail If " : "Check If ") + subject + " ] Exists";
}

bool TFileExistsAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (UseFileSpec && FileOrDirectory.empty()) {
    error->AddError("File Spec", "A File Spec must be provided", nullptr);
    return false;
  }
  if (!UseFileSpec && FileSet.empty()) {
    error->AddError("File Set", "A File Set must be provided", nullptr);
    return false;
  }
  return true;
}

void TFileExistsAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("FailIfExists");
}

void TFileExistsAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Check if File/Dir Exists]", "FileOrDirectory=File or Directory", "FileSet=FileSet",
                           "ExistsMode=Behaviour if exists/missing.", "Variable=Variable",
                           "UseFileSpec=Use FileSpec"}) {
    list.Add(line);
  }
}

void TFileExistsAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"FileOrDirectory=The file, directory or wildcard file specification to look for",
        "FileSet=The FileSet whose files are looked for",
        "ExistsMode=The action can be set to fail if the file/dir exists, the file/dir is missing, or never fail",
        "Variable=The variable is set to true if the file/folder is found, false otherwise",
        "UseFileSpec=Look for the file spec rather than the files of a FileSet"}) {
    list.Add(line);
  }
}

TStatusTag TFileExistsAction::TagFor(bool found) const {
  if (ExistsMode == feIgnore) return TStatusTag::Information;
  const bool good = ExistsMode == feFailIfExists ? !found : found;
  return good ? TStatusTag::Success : TStatusTag::Error;
}

bool TFileExistsAction::Execute() {
  try {
    const bool found = UseFileSpec ? CheckFileSpec() : CheckFileSet();
    if (!Variable.empty()) SetVariable(Variable, TVariant(found));
    if (ExistsMode == feFailIfExists) return !found;
    if (ExistsMode == feFailIfMissing) return found;
    return true;
  } catch (const std::exception& error) {
    // The action fails without a failure line of its own; a Debug line names the cause.
    SendMessage(std::string(error.what()), TStatusTag::Debug);
    return false;
  }
}

bool TFileExistsAction::CheckFileSpec() {
  std::string text;
  if (!TryExpandExpression("FileMask", FileOrDirectory, text, false)) {
    SendMessage("Error expanding file mask: " + FileOrDirectory, TStatusTag::Error);
    return false;
  }
  const std::string path = file_paths::Native(text);
  const std::string shown = ShownPath(*this, FileOrDirectory, text);
  if (FolderExists(Files(), path)) {
    SendMessage("Treating [" + shown + "] as a directory.", TStatusTag::Information);
    SendMessage("Found directory \"" + shown + "\"", TagFor(true));
    return true;
  }
  SendMessage("Treating [" + shown + "] as a file.", TStatusTag::Information);
  if (FileExists(Files(), path)) {
    SendMessage("Found file \"" + shown + "\"", TagFor(true));
    return true;
  }
  std::vector<TFileEntry> found;
  SearchPattern(Files(), file_paths::WithoutTrailingDelimiter(path), found);
  if (!found.empty()) {
    // The search order is the sorted one: the last entry is the last name in that order.
    SendMessage("Found a match (" + ShownDerivedPath(*this, found.back().Name, FileOrDirectory, text) +
                    ") for the File Spec (" + shown + ")",
                TagFor(true));
    return true;
  }
  SendMessage("No match found for File Spec (" + shown + ")", TagFor(false));
  return false;
}

bool TFileExistsAction::CheckFileSet() {
  if (FileSet.empty()) {
    SendMessage("FileSet not specified.", TStatusTag::Error);
    return false;
  }
  std::vector<std::string> entries;
  {
    TProjectObjectGuard guard(GetProjectObjectService(), FileSet, std::string(kFileSetCategory));
    auto set = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
    if (!set) {
      SendMessage("Could not find FileSet: " + FileSet, TStatusTag::Error);
      return false;
    }
    const TStringList& files = set->GetFileList();
    for (int i = 0; i < files.Count(); ++i) entries.push_back(files[i]);
  }
  bool found = false;
  for (const std::string& entry : entries) {
    // The entries are the paths the set's walk found: a backslash in one is part of a name.
    if (!FileExists(Files(), entry)) continue;
    SendMessage("File Exists : " + ShownName(entry), TStatusTag::Information);
    found = true;
    break;
  }
  SendMessage(found ? "Found files from FileSet (" + FileSet + ")"
                    : "No match found for files from the FileSet (" + FileSet + ")",
              TagFor(found));
  return found;
}

}  // namespace quillon
