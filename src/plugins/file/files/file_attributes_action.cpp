#include "plugins/file/files/file_attributes_action.h"

#include <cerrno>

#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/serialization/project_object_guard.h"
#include "core/utils/file_search.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TCustomSetFileAttributesAction) {}

QUILLON_IMPLEMENT_CLASS(TSetFileAttributesAction) {
  ActionSummary(c, "Sets or clears the archive, hidden, read-only and system attributes of the files that match "
                   "FileSpec or a file set.");
  using T = TSetFileAttributesAction;
  c.Property("FileSpec", &T::FileSpec);
  c.Property("FileSetName", &T::FileSetName);
  c.Property("Recurse", &T::Recurse);
  c.Property("LogAllFiles", &T::LogAllFiles);
  c.Property("FailIfFileNotFound", &T::FailIfFileNotFound);
  c.Property("UseFileSet", &T::UseFileSet);
  c.Property("Archive", &T::Archive);
  c.Property("Hidden", &T::Hidden);
  c.Property("ReadOnly", &T::ReadOnly);
  c.Property("SystemFile", &T::SystemFile);
}

namespace {

uint32_t ApplySetting(uint32_t attributes, TAttributeSetting setting, uint32_t bit) {
  if (setting == asSet) return attributes | bit;
  if (setting == asClear) return attributes & ~bit;
  return attributes;
}

std::string DescribeSetting(TAttributeSetting setting, const char* name) {
  if (setting == asSet) return std::string(" ") + name + ":Set";
  if (setting == asClear) return std::string(" ") + name + ":Clear";
  return {};
}

// One pair of enclosing double quotes comes off.
std::string Unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

uint32_t TCustomSetFileAttributesAction::Apply(uint32_t current) const {
  current = ApplySetting(current, ReadOnly, file_attributes::kReadOnly);
  current = ApplySetting(current, Archive, file_attributes::kArchive);
  current = ApplySetting(current, SystemFile, file_attributes::kSystem);
  return ApplySetting(current, Hidden, file_attributes::kHidden);
}

std::string TCustomSetFileAttributesAction::GetFormattedDescription() {
  return InternalGetActionName() + " [" + (UseFileSet ? FileSetName : FileSpec) + " -" +
         DescribeSetting(ReadOnly, "ReadOnly") + DescribeSetting(Archive, "Archive") +
         DescribeSetting(SystemFile, "System") + DescribeSetting(Hidden, "Hidden") + "]";
}

bool TCustomSetFileAttributesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (FileSpec.empty() && !UseFileSet) {
    error->AddError("File Spec", "The file spec has not been set", nullptr);
    valid = false;
  }
  if (FileSetName.empty() && UseFileSet) {
    error->AddError("File Set", "The file set has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TCustomSetFileAttributesAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Attributes]", "ReadOnly=Read Only", "SystemFile=System File", "Archive=Archive",
                           "Hidden=Hidden File", "Recurse=Recurse Directories", "FileSpec=File Specification",
                           "FailIfFileNotFound=Fail if file not found", "[Logging]", "LogAllFiles=Log All Files"}) {
    list.Add(line);
  }
}

void TCustomSetFileAttributesAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"ReadOnly=Determines what to do to the Read Only flag", "SystemFile=Determines what to do to the System flag",
        "Archive=Determines what to do to the Archive flag", "Hidden=Determines what to do to the Hidden flag",
        "Recurse=Also process matching files in all subdirectories",
        "FileSpec=The file specification of the files to change. Wildcards (*, ?) may be used",
        "FailIfFileNotFound=If no files are found specified by the file spec then the action will fail",
        "LogAllFiles=Log the name of each file processed"}) {
    list.Add(line);
  }
}

bool TCustomSetFileAttributesAction::Execute() {
  if (Archive == asNone && Hidden == asNone && ReadOnly == asNone && SystemFile == asNone) {
    SendMessage("No attributes were specified to change.", TStatusTag::Error);
    return false;
  }
  return UseFileSet ? RunFileSet() : RunFileSpec();
}

bool TCustomSetFileAttributesAction::RunFileSet() {
  std::vector<std::string> entries;
  {
    TProjectObjectGuard guard(GetProjectObjectService(), FileSetName, std::string(kFileSetCategory));
    auto set = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
    // Not caught here: the run of the action ends with it.
    if (!set) throw EFileAttributeException("FileSet \"" + FileSetName + "\" not found.");
    SendMessage("Using FileSet: " + FileSetName, TStatusTag::Information);
    const TStringList& files = set->GetFileList();
    for (int i = 0; i < files.Count(); ++i) entries.push_back(files[i]);
  }
  try {
    TMessageGroupScope group(*this, LogAllFiles, "Files changed");
    for (const std::string& entry : entries) {
      TFileEntry found;
      if (Files().GetEntry(entry, found) == 0) Process(entry, found.Attributes);
    }
  } catch (const EFileAttributeException& error) {
    SendMessage(error.Message(), TStatusTag::Error);
    return false;
  }
  SendMessage("Attributes for files successfully changed", TStatusTag::Success);
  return true;
}

bool TCustomSetFileAttributesAction::RunFileSpec() {
  std::string spec;
  try {
    spec = ExpandExpression(FileSpec, true);
  } catch (const Exception& error) {
    SendMessage("Error processing File Spec: " + error.Message(), TStatusTag::Error);
    return false;
  }
  spec = file_paths::Native(Unquoted(TrimControlAndBlanks(spec)));
  spec_ = spec;
  if (spec.empty()) {
    SendMessage("No file spec was specified.", TStatusTag::Error);
    return false;
  }
  SendMessage("File spec: " + ShownPath(*this, FileSpec, spec), TStatusTag::Information);
  processed_ = false;
  try {
    TMessageGroupScope group(*this, LogAllFiles, "Files changed");
    Walk(spec, Recurse, true);
  } catch (const EFileAttributeException& error) {
    SendMessage(ShownMessage(*this, error.Message(), FileSpec, spec), TStatusTag::Error);
    return false;
  }
  bool result = true;
  if (!processed_) {
    SendMessage("No files were found matching the file spec.", TStatusTag::Error);
    result = !FailIfFileNotFound;
  }
  if (result) SendMessage("Attributes for files successfully changed", TStatusTag::Success);
  return result;
}

void TCustomSetFileAttributesAction::Walk(const std::string& spec, bool recurse, bool named) {
  const bool wildcards = file_paths::HasWildcards(spec);
  const TSearchPattern pattern = SplitSearchPattern(spec);
  // A walk through a tree changes what is in it: a link found there may lead anywhere, and is
  // left alone. Only the one the user names is followed.
  const bool followLinks = !recurse || (named && !file_paths::HasWildcards(pattern.Mask));
  std::vector<TFileEntry> found;
  // A folder given that is not there has nothing to change, nor one gone since its parent was
  // read; one that cannot be read is named, never passed over.
  const int unread = SearchFolder(Files(), pattern.Folder, pattern.Mask, found);
  if (unread != 0 && unread != ENOENT && !(named && unread == ENOTDIR)) {
    throw EFileAttributeException("Error Processing Directory " +
                                  ShownDerivedPath(*this, pattern.Folder, FileSpec, spec_) + ": " + ErrnoText(unread));
  }
  for (size_t i = 0; i < found.size() && (i == 0 || wildcards); ++i) {
    if (found[i].Kind == TEntryKind::Directory || (found[i].IsLink && !followLinks)) continue;
    Process(file_paths::Join(pattern.Folder, found[i].Name), found[i].Attributes, followLinks);
  }
  if (!recurse) return;
  std::vector<TFileEntry> folders;
  SearchFolder(Files(), pattern.Folder, "*", folders);
  for (const TFileEntry& entry : folders) {
    // A link to a folder may lead out of the tree, or round in a circle.
    if (entry.Kind != TEntryKind::Directory || entry.IsLink) continue;
    Walk(file_paths::Join(pattern.Folder, entry.Name) + "/" + pattern.Mask, true, false);
  }
}

void TCustomSetFileAttributesAction::Process(const std::string& path, uint32_t attributes, bool followLink) {
  // A file may have become a link since the folder was listed.
  TFileEntry now;
  if (!followLink && Files().GetKind(path, now) == 0 && now.IsLink) return;
  processed_ = true;
  if (const int error = Files().SetAttributes(path, Apply(attributes))) {
    throw EFileAttributeException("Error Processing File " + ShownDerivedPath(*this, path, FileSpec, spec_) + ": " +
                                  ErrnoText(error));
  }
  if (LogAllFiles) {
    SendMessage("Processed File : " + ShownDerivedPath(*this, path, FileSpec, spec_), TStatusTag::Information);
  }
}

}  // namespace quillon
