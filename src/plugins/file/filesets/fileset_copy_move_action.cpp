#include "plugins/file/filesets/fileset_copy_move_action.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/shown_name.h"
#include "core/base/string_list.h"
#include "core/utils/path_text.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "platform/filesystem/copy_pipeline.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"
#include "plugins/file/files/own_output.h"
#include "plugins/file/iterators/fileset_items.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWFileSetCopyMoveAction) {
  ActionSummary(c, "Copies or moves the files of a file set into a folder, optionally keeping their folder structure.");
  using T = TKWFileSetCopyMoveAction;
  c.Property("DestinationFolder", &T::GetDestinationFolder, &T::SetDestinationFolder);
  c.Property("RecreateHierarchy", &T::GetRecreateHierarchy, &T::SetRecreateHierarchy);
  c.Property("Move", &T::GetMove, &T::SetMove);
  c.Property("FailIfFileNotFound", &T::GetFailIfFileNotFound, &T::SetFailIfFileNotFound);
  c.Property("RefreshBefore", &T::GetRefreshBefore, &T::SetRefreshBefore);
  c.Property("OverwriteMode", &T::GetOverwriteMode, &T::SetOverwriteMode);
  c.Property("ClearAttributes", &T::GetClearAttributes, &T::SetClearAttributes);
}

TKWFileSetCopyMoveAction::TKWFileSetCopyMoveAction() { SetCanTerminate(true); }

std::string TKWFileSetCopyMoveAction::GetFormattedDescription() {
  if (FFileSetName.empty()) return TFileSetBaseAction::GetFormattedDescription();
  return std::string(move_ ? "FileSet Move [ " : "FileSet Copy [ ") + FFileSetName + " ]";
}

void TKWFileSetCopyMoveAction::GetPropertyAlias(TStringList& list) {
  TFileSetBaseAction::GetPropertyAlias(list);
  for (const char* line : {"DestinationFolder=Destination Folder", "RecreateHierarchy=Recreate Hierarchy",
                           "Move=Move Files", "FailIfFileNotFound=Fail if file not found",
                           "RefreshBefore=Refresh before copy/move", "OverwriteMode=Overwrite mode",
                           "ClearAttributes=Clear attributes", "FileSetName=FileSet name"}) {
    list.Add(line);
  }
}

void TKWFileSetCopyMoveAction::GetPropertyHelp(TStringList& list) {
  TFileSetBaseAction::GetPropertyHelp(list);
  for (const char* line :
       {"DestinationFolder=The folder that receives the files",
        "RecreateHierarchy=If this option is not set, then all the files in the FileSet (regardless of their path) "
        "will be placed in the destination directory",
        "Move=Move the files instead of copying them",
        "FailIfFileNotFound=Fail if a file of the FileSet no longer exists",
        "RefreshBefore=Refresh the FileSet contents before copying or moving",
        "OverwriteMode=What to do with files that already exist in the destination",
        "ClearAttributes=This option removes the following flags from the newly created files: ReadOnly, System, "
        "Hidden, Archive",
        "FileSetName=The FileSet whose files are copied or moved"}) {
    list.Add(line);
  }
}

bool TKWFileSetCopyMoveAction::DoFileSetOperation(IKWFileSet& set) {
  bytesDone_ = fileSize_ = totalSize_ = 0;
  lastPercent_ = 0;
  progressText_.clear();
  lastFolder_.clear();
  lastFolderMade_ = false;
  try {
    if (refreshBefore_) {
      SendMessage("Refreshing file list...", TStatusTag::Information);
      set.RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
    }
    totalSize_ = set.GetTotalSize();
    std::string destination;
    if (!TryExpandExpression("Destination Folder", destinationFolder_, destination, true)) return false;
    destination = path_text::ToSlashes(destination);
    if (destination.back() != '/') destination += '/';
    destination_ = destination;
    const std::string base = path_text::ToSlashes(set.GetExpandedBaseDirectory());
    // The set's entries are the paths its walk found: a backslash in one is part of a file's name.
    std::vector<std::string> files;
    for (const std::string& file : set.GetFileList()) files.push_back(file);
    if (!CopyEntries(base, destination, files)) return false;
    SendMessage("Finished " + Verb() + " files in FileSet " + FFileSetName, TStatusTag::Success);
    return true;
  } catch (const ECopyMoveError& e) {
    SendMessage(ShownMessage(*this, e.Message(), destinationFolder_, destination_), TStatusTag::Error);
  } catch (const std::exception& e) {
    SendMessage("An error occurred : " + ShownMessage(*this, ExceptionMessage(e), destinationFolder_, destination_),
                TStatusTag::Error);
  }
  return false;
}

bool TKWFileSetCopyMoveAction::CopyEntries(const std::string& base, const std::string& destination,
                                           const std::vector<std::string>& files) {
  TMessageGroupScope group(*this, true, Verb() + " " + std::to_string(files.size()) + " files");
  TOwnOutput output(Files());
  output.SetTarget(file_paths::WithoutTrailingDelimiter(destination));
  // Copies run ahead on workers where the file system lets them; each is reported in its turn,
  // and whatever else is said about a file waits until those before it are reported.
  std::optional<TCopyPipeline> pipeline;
  if (!move_ && Files().CopiesConcurrently()) pipeline.emplace(Files());
  TStartedCopies started{pipeline ? &*pipeline : nullptr, {}};
  for (const std::string& file : files) {
    if (GetTerminated()) {
      Settle(started);
      return false;
    }
    // The kind is all the copy needs to know first: it looks at the file itself once open.
    TFileEntry entry;
    const bool there = Files().GetKind(file, entry) == 0;
    if (there && entry.Kind == TEntryKind::Special) {
      Settle(started);
      SendMessage("Skipping " + ShownName(file) + ": neither a file nor a folder (a pipe, a device or a socket)",
                  TStatusTag::Warning);
      continue;
    }
    // A destination inside the set's tree holds what an earlier run put there: copied again it
    // would land one level deeper each run.
    if (there && output.Contains(file)) {
      Settle(started);
      SendMessage("Skipping " + ShownName(file) + ": it lies in the destination folder", TStatusTag::Information);
      continue;
    }
    if (!there || entry.Kind != TEntryKind::File) {
      Settle(started);
      if (failIfFileNotFound_) throw ECopyMoveError("File not found : " + ShownName(file));
      SendMessage("Skipping file not found : " + ShownName(file), TStatusTag::Warning);
      continue;
    }
    std::string relative;
    const bool below = PathBelowFolder(base, file, relative);
    if (recreateHierarchy_ && !below) {
      Settle(started);
      SendMessage("WARNING : File " + ShownName(file) +
                      " not contained within FileSet base directory. Cannot recreate hierarchy. File will be copied "
                      "to root of target directory.",
                  TStatusTag::Warning);
    }
    const std::string target =
        destination + (recreateHierarchy_ && below ? relative : file.substr(file_paths::FolderOf(file).size()));
    if (started.Pipeline != nullptr) {
      StartCopy(started, file, target);
    } else {
      ProcessFile(file, target);
    }
  }
  Settle(started);
  return true;
}

void TKWFileSetCopyMoveAction::Announce(const std::string& source, const std::string& target) {
  progressText_ = Verb() + " " + ShownName(source) + " to " + ShownTarget(target) + "...";
  SendMessage(progressText_, TStatusTag::Information);
  SendProgress(progressText_, lastPercent_);
}

int TKWFileSetCopyMoveAction::PrepareFolder(const std::string& target) {
  // A set lists the files of a folder together: the folder made for the last file usually
  // serves this one too.
  const std::string folder = file_paths::FolderOf(target);
  if (folder == lastFolder_) return 0;
  std::vector<std::string> made;
  if (const int error = ForceFolders(Files(), folder, &made)) return error;
  lastFolder_ = folder;
  lastFolderMade_ = !made.empty() && made.back() == file_paths::WithoutTrailingDelimiter(folder);
  return 0;
}

void TKWFileSetCopyMoveAction::FailFolder(const std::string& target, int error) {
  const std::string folder = file_paths::FolderOf(target);
  throw ECopyMoveError("Error : Unable to create directory " + ShownName(folder) + " - " + ErrnoText(error));
}

TCopyOptions TKWFileSetCopyMoveAction::NewTargetCopy() {
  TCopyOptions options;
  options.Cancel = &TerminatedFlag();
  options.SourceIsFile = true;  // the list's entry was just found to be one
  options.TargetFolderIsNew = lastFolderMade_;
  // Most targets are new, and a copy that only makes new files finds that out itself. Whatever
  // keeps it from going through (a target there, or a fault) is looked at as before: the
  // overwrite mode decides about a target there, and the copy runs again in that mode.
  options.FailIfExists = true;
  return options;
}

void TKWFileSetCopyMoveAction::ProcessFile(const std::string& source, const std::string& target) {
  Announce(source, target);
  if (const int error = PrepareFolder(target)) FailFolder(target, error);
  fileSize_ = 0;
  if (move_) {
    if (MakeRoomFor(target) == TTargetRoom::Skip) return;
    TMoveOptions options;
    options.ReplaceExisting = overwriteMode_ == owOverwrite || overwriteMode_ == owReadOnly;
    options.Cancel = &TerminatedFlag();
    options.Progress = ProgressProc();
    FinishFile(target, Files().MoveFile(source, target, options));
    return;
  }
  TCopyOptions options = NewTargetCopy();
  options.Progress = ProgressProc();
  FinishCopy(source, target, Files().CopyFile(source, target, options));
}

void TKWFileSetCopyMoveAction::StartCopy(TStartedCopies& started, const std::string& source,
                                         const std::string& target) {
  if (const int error = PrepareFolder(target)) {
    Settle(started);
    Announce(source, target);
    FailFolder(target, error);
  }
  // A second copy to the same name lands after the first, as one by one.
  if (started.Pipeline->Writes(target)) Settle(started);
  started.Pipeline->Start(source, target, NewTargetCopy());
  started.Files.push_back({source, target});
  if (started.Pipeline->Full()) ReportOldest(started);
}

void TKWFileSetCopyMoveAction::ReportOldest(TStartedCopies& started) {
  const TStartedCopy copy = std::move(started.Files.front());
  started.Files.pop_front();
  Announce(copy.Source, copy.Target);
  fileSize_ = 0;
  const TCopyPipeline::TResult result = started.Pipeline->TakeOldest(ProgressProc());
  // The copy ran without telling its progress: it is told whole now, as it would have ended.
  if (result.Error == 0) Progress(result.Size, result.Size);
  fileSize_ = result.Size;
  FinishCopy(copy.Source, copy.Target, result.Error);
}

void TKWFileSetCopyMoveAction::Settle(TStartedCopies& started) {
  while (!started.Files.empty()) ReportOldest(started);
}

void TKWFileSetCopyMoveAction::FinishCopy(const std::string& source, const std::string& target, int error) {
  if (error != 0) {
    const TTargetRoom room = MakeRoomFor(target);
    if (room == TTargetRoom::Skip) return;
    if (room == TTargetRoom::Made) {
      TCopyOptions options = NewTargetCopy();
      options.FailIfExists = overwriteMode_ == owFail;
      options.TargetFolderIsNew = false;
      options.Progress = ProgressProc();
      error = Files().CopyFile(source, target, options);
    }
  }
  FinishFile(target, error);
}

void TKWFileSetCopyMoveAction::FinishFile(const std::string& target, int error) {
  if (error != 0) throw ECopyMoveError("Error : Unable to copy file. Received " + ErrnoText(error));
  if (clearAttributes_) {
    if (const int failed = Files().SetAttributes(target, file_attributes::kNormal)) {
      throw ECopyMoveError("Error : Could not clear attributes on destination file. Received " + ErrnoText(failed));
    }
  }
  bytesDone_ += fileSize_;
}

TCopyProgressProc TKWFileSetCopyMoveAction::ProgressProc() {
  return [this](int64_t transferred, int64_t total) { Progress(transferred, total); };
}

std::string TKWFileSetCopyMoveAction::ShownTarget(const std::string& target) {
  return ShownDerivedPath(*this, target, destinationFolder_, destination_);
}

TKWFileSetCopyMoveAction::TTargetRoom TKWFileSetCopyMoveAction::MakeRoomFor(const std::string& target) {
  TFileEntry existing;
  if (Files().GetEntry(target, existing) != 0) return TTargetRoom::Free;
  switch (overwriteMode_) {
    case owFail:
      throw ECopyMoveError("Error : Destination file " + ShownTarget(target) + " already exists.");
    case owIgnore:
      SendMessage("(Destination file already exists. Skipping.)", TStatusTag::Warning);
      return TTargetRoom::Skip;
    case owOverwrite:
    case owReadOnly:
      break;
  }
  SendMessage("Overwriting destination file " + ShownTarget(target), TStatusTag::Warning);
  uint32_t attributes = 0;
  int error = Files().GetAttributes(target, attributes);
  const bool readOnly = error == 0 && (attributes & file_attributes::kReadOnly) != 0;
  if (overwriteMode_ == owOverwrite && readOnly) {
    throw ECopyMoveError("Error : Destination file " + ShownTarget(target) + " is read only.");
  }
  if (error == 0 && readOnly) error = Files().SetAttributes(target, attributes & ~file_attributes::kReadOnly);
  if (error != 0) {
    throw ECopyMoveError("Error : Unable to write to destination file " + ShownTarget(target) + ". " +
                         ErrnoText(error));
  }
  return TTargetRoom::Made;
}

void TKWFileSetCopyMoveAction::Progress(int64_t transferred, int64_t fileSize) {
  fileSize_ = fileSize;
  const int32_t percent =
      totalSize_ > 0 ? int32_t(std::lround(double(bytesDone_ + transferred) / double(totalSize_) * 100.0)) : 0;
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  SendProgress(progressText_, percent);
}

}  // namespace quillon
