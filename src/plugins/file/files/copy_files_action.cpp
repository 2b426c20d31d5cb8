#include "plugins/file/files/copy_files_action.h"

#include <cerrno>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/convert.h"
#include "core/base/errno_text.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/utils/file_search.h"
#include "platform/filesystem/copy_pipeline.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/own_output.h"

namespace quillon {
namespace {

// Both types publish the same list in the same order; only the copy has Recurse.
template <class C>
void CopyProperties(TClassBuilder<C>& c, bool withRecurse) {
  c.Property("FileSpec", &C::GetFileSpec, &C::SetFileSpec);
  c.Property("Target", &C::GetTarget, &C::SetTarget);
  c.Property("Force", &C::GetForce, &C::SetForce);
  c.Property("TargetIsDir", &C::GetTargetIsDir, &C::SetTargetIsDir);
  c.Property("FailIfExists", &C::GetFailIfExists, &C::SetFailIfExists);
  c.Property("Overwrite", &C::GetOverwrite, &C::SetOverwrite);
  c.Property("OverwriteReadOnly", &C::GetOverwriteReadOnly, &C::SetOverwriteReadOnly);
  if (withRecurse) c.Property("Recurse", &C::GetRecurse, &C::SetRecurse);
  c.Property("ClearAttributes", &C::GetClearAttributes, &C::SetClearAttributes);
  c.Property("FailIfZeroFiles", &C::GetFailIfZeroFiles, &C::SetFailIfZeroFiles);
  c.Property("FilesAffected", &C::GetFilesAffected).Stored(false);
  c.Property("LogFilesAffected", &C::GetLogFilesAffected, &C::SetLogFilesAffected);
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TCustomCopyFilesAction) {}
QUILLON_IMPLEMENT_CLASS(TCopyFilesAction) {
  ActionSummary(c, "Copies the files that match FileSpec to a target file or folder, optionally with subfolders.");
  CopyProperties(c, true);
}
QUILLON_IMPLEMENT_CLASS(TMoveFilesAction) {
  ActionSummary(c, "Moves the files that match FileSpec to a target file or folder.");
  CopyProperties(c, false);
}

TCustomCopyFilesAction::TCustomCopyFilesAction() { SetCanTerminate(true); }

void TCustomCopyFilesAction::SetFileSpec(const std::string& value) {
  if (value == fileSpec_) return;
  fileSpec_ = value;
  if (file_paths::HasWildcards(value)) targetIsDir_ = true;
}

void TCustomCopyFilesAction::SetTargetIsDir(bool value) {
  targetIsDir_ = value;
  if (!value) recurse_ = false;
}

void TCustomCopyFilesAction::SetRecurse(bool value) {
  recurse_ = value;
  if (value) targetIsDir_ = true;
}

std::string TCustomCopyFilesAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + fileSpec_ + " -> " + target_ + " ]";
}

bool TCustomCopyFilesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (fileSpec_.empty()) {
    error->AddError("File Spec", "The file spec has not been set", nullptr);
    valid = false;
  }
  if (target_.empty()) {
    error->AddError("Target", "The target file/directory has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TCustomCopyFilesAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("ErrorCount");
  list.Add("FilesAffected");
}

void TCustomCopyFilesAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[" + Verb() + " Files]");
  for (const char* line : {"Force=Force Directories", "FileSpec=File Specification", "Target=Destination",
                           "TargetIsDir=Destination is a directory", "FailIfExists=Fail if file exists",
                           "OverwriteReadOnly=Overwrite read only", "Recurse=Recurse subdirectories",
                           "ClearAttributes=Clear attributes", "FailIfZeroFiles=Fail if zero files affected",
                           "[Logging]", "LogFilesAffected=Log each file affected"}) {
    list.Add(line);
  }
}

void TCustomCopyFilesAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  const std::string verb = LowerAscii(Verb());
  list.Add("Force=Creates the destination directory structure if it does not exist");
  list.Add("FileSpec=The file specification of the files to " + verb + ". Wildcards (*, ?) may be used");
  list.Add("Target=The destination file, or the destination directory when Destination is a directory is set");
  list.Add("TargetIsDir=The destination is a directory; each file keeps its own name");
  list.Add("FailIfExists=Fail the action if a destination file already exists");
  list.Add("OverwriteReadOnly=Allow read only destination files to be overwritten");
  list.Add("Recurse=Also " + verb + " matching files in all subdirectories");
  list.Add("ClearAttributes=Set the attributes of each destination file to normal after the " + verb);
  list.Add("LogFilesAffected=Logs the full name/path of the file before and after the " + verb);
}

bool TCustomCopyFilesAction::Execute() {
  filesAffected_ = 0;
  std::string source;
  std::string target;
  if (!TryExpandExpression("Source File Spec", fileSpec_, source, true)) return false;
  if (!TryExpandExpression("Target File Spec", target_, target, true)) return false;
  source = file_paths::Native(TrimControlAndBlanks(source));
  target = file_paths::Native(TrimControlAndBlanks(target));
  sourceSpec_ = source;
  targetSpec_ = target;
  SendMessage(VerbTrans() + " files: " + ShownSource(source) + " -> " + ShownTarget(target), TStatusTag::Information);

  const std::string done = " files " + LowerAscii(VerbPast());
  bool result = false;
  try {
    TMessageGroupScope group(*this, logFilesAffected_, "Files " + VerbPast());
    TOwnOutput output(Files());
    output.SetTarget(file_paths::WithoutTrailingDelimiter(target));
    output_ = &output;
    // First tries that may run ahead go to workers where the file system lets them; each file
    // is still reported in its turn.
    std::optional<TCopyPipeline> pipeline;
    if (Files().CopiesConcurrently()) pipeline.emplace(Files());
    pipeline_ = pipeline ? &*pipeline : nullptr;
    started_.clear();
    result = Walk(source, target, true, group);
    pipeline_ = nullptr;
    started_.clear();
    output_ = nullptr;
    group.Close();
    if (result && failIfZeroFiles_ && filesAffected_ == 0) {
      SendMessage("Failing because zero" + done, TStatusTag::Error);
      result = false;
    }
  } catch (...) {
    pipeline_ = nullptr;
    started_.clear();
    output_ = nullptr;
    if (filesAffected_ > 0) SendMessage(IntToStr(filesAffected_) + done + " before error occurred", TStatusTag::Error);
    throw;
  }
  if (result) {
    SendMessage(IntToStr(filesAffected_) + done, TStatusTag::Success);
  } else if (filesAffected_ > 0) {
    SendMessage(IntToStr(filesAffected_) + done + " before error occurred", TStatusTag::Error);
  }
  return result;
}

// Files of a folder come before its subfolders; each subfolder's files go to the same
// subfolder below the target it was given. The folder is listed once, by names and kinds only:
// the copy looks at each file itself once it has it open.
bool TCustomCopyFilesAction::Walk(const std::string& spec, const std::string& target, bool topLevel,
                                  TMessageGroupScope& group) {
  const bool wildcards = file_paths::HasWildcards(spec);
  const TSearchPattern pattern = SplitSearchPattern(spec);
  std::vector<TFileEntry> entries;
  // A folder given that is not there has no matches; one that cannot be read fails the copy,
  // named, rather than leave its files behind unsaid.
  const int unread = SearchFolder(Files(), pattern.Folder, "*", entries, TListDetail::Kinds);
  if (unread != 0 && !(unread == ENOENT || (topLevel && unread == ENOTDIR))) {
    group.Close();
    SendMessage("Failed to read directory \"" + ShownSource(pattern.Folder) + "\". " + ErrnoText(unread),
                TStatusTag::Error);
    return false;
  }
  std::vector<const TFileEntry*> found;
  for (const TFileEntry& entry : entries) {
    if (MatchesSearchMask(entry.Name, pattern.Mask)) found.push_back(&entry);
  }

  if (topLevel && failIfZeroFiles_ && found.empty() && !recurse_) {
    group.Close();
    SendMessage("File not found \"" + ShownSource(spec) + "\"", TStatusTag::Error);
    return true;
  }
  const std::string targetFolder = file_paths::WithoutTrailingDelimiter(target);
  bool forced = false;  // every file of the folder goes to the same folder
  TWalkFacts facts;
  for (size_t i = 0; i < found.size() && (i == 0 || wildcards); ++i) {
    const TFileEntry& entry = *found[i];
    if (entry.Kind == TEntryKind::Directory) continue;
    const std::string source = file_paths::Join(pattern.Folder, entry.Name);
    if (entry.Kind == TEntryKind::Special && OpensSources()) {
      if (!Settle(group)) return false;
      SendMessage("Skipping " + ShownSource(source) + ": neither a file nor a folder (a pipe, a device or a socket)",
                  TStatusTag::Warning);
      continue;
    }
    const std::string destination = targetIsDir_ ? file_paths::Join(targetFolder, entry.Name) : target;
    if (force_ && !forced) {
      const std::string folder = file_paths::FolderOf(destination);
      std::vector<std::string> made;
      const int error = ForceFolders(Files(), folder, &made);
      for (const std::string& path : made) output_->Add(path);
      facts.TargetFolderMade = !made.empty() && made.back() == file_paths::WithoutTrailingDelimiter(folder);
      if (error != 0) {
        if (!Settle(group)) return false;
        group.Close();
        SendMessage("Failed to create directory structure for directory \"" +
                        ShownTarget(file_paths::WithoutTrailingDelimiter(folder)) + "\". " + ErrnoText(error),
                    TStatusTag::Error);
        return false;
      }
      forced = true;
    }
    facts.SourceIsFile = entry.Kind == TEntryKind::File;
    if (!(pipeline_ != nullptr ? StartAhead(source, destination, facts, group)
                               : ProcessFile(source, destination, facts, group))) {
      return false;
    }
  }
  // The files of this folder are reported before anything of the folders below.
  if (!Settle(group)) return false;

  if (!recurse_) return true;
  for (const TFileEntry& entry : entries) {
    // A link to a folder may lead out of the tree, or round in a circle.
    if (entry.Kind != TEntryKind::Directory || entry.IsLink) continue;
    const std::string below = file_paths::Join(pattern.Folder, entry.Name);
    // The action's own output inside the source tree would be copied again, deeper each time.
    if (output_->Holds(below)) continue;
    if (!Walk(below + "/" + pattern.Mask, file_paths::Join(targetFolder, entry.Name), false, group)) return false;
  }
  return true;
}

bool TCustomCopyFilesAction::StartAhead(const std::string& source, const std::string& destination,
                                        const TWalkFacts& facts, TMessageGroupScope& group) {
  const std::optional<TCopyOptions> options = FirstTryAhead(facts);
  if (!options) {
    return Settle(group) && ProcessFile(source, destination, facts, group);
  }
  // A second file to the same name lands after the first, as one by one.
  if (pipeline_->Writes(destination) && !Settle(group)) return false;
  pipeline_->Start(source, destination, *options);
  started_.push_back({source, destination, facts});
  return !pipeline_->Full() || ReportOldest(group);
}

bool TCustomCopyFilesAction::ReportOldest(TMessageGroupScope& group) {
  const TStartedFile file = std::move(started_.front());
  started_.pop_front();
  BeginFile(file.Source, file.Destination);
  const TCopyPipeline::TResult result =
      pipeline_->TakeOldest([this](int64_t transferred, int64_t total) { Progress(transferred, total); });
  // The copy ran without telling its progress: it is told whole now, as it would have ended.
  if (result.Error == 0) Progress(result.Size, result.Size);
  return FinishFile(file.Source, file.Destination, file.Facts, true, result.Error, group);
}

bool TCustomCopyFilesAction::Settle(TMessageGroupScope& group) {
  while (!started_.empty()) {
    if (!ReportOldest(group)) return false;
  }
  return true;
}

void TCustomCopyFilesAction::BeginFile(const std::string& source, const std::string& destination) {
  lastPercent_ = 0;
  progressText_ = VerbTrans() + " File : " + ShownSource(source) + " to : " + ShownTarget(destination);
  progressShown_ = false;
}

bool TCustomCopyFilesAction::ProcessFile(const std::string& source, const std::string& destination,
                                         const TWalkFacts& facts, TMessageGroupScope& group) {
  BeginFile(source, destination);
  // Most targets are new, and a copy that only makes new files finds that out itself without a
  // look first. Whatever keeps it from going through (a target there, or a fault) is looked at
  // as before: the policy decides about a target there, and the work runs again as it says.
  const bool newFirst = TriesNewTargetFirst();
  const int error = newFirst ? DoCopyMove(source, destination, facts, true) : 0;
  return FinishFile(source, destination, facts, newFirst, error, group);
}

bool TCustomCopyFilesAction::FinishFile(const std::string& source, const std::string& destination,
                                        const TWalkFacts& facts, bool newFirst, int error, TMessageGroupScope& group) {
  if (!newFirst || error != 0) {
    TFileEntry existing;
    const bool there = Files().GetEntry(destination, existing) == 0;
    if (there && existing.Kind != TEntryKind::Directory) {
      if (failIfExists_) return Fail(group, source, destination, "File Already Exists!");
      if (!overwrite_) {
        SendMessage("Skipping existing file " + ShownTarget(destination), TStatusTag::Information);
        return true;
      }
      if (existing.Attributes & file_attributes::kReadOnly) {
        if (!overwriteReadOnly_) {
          return Fail(group, source, destination, "File Already Exists and is marked as Read Only");
        }
        const uint32_t attributes =
            clearAttributes_ ? file_attributes::kNormal : existing.Attributes & ~file_attributes::kReadOnly;
        Files().SetAttributes(destination, attributes);
      }
    }
    // A failed try at a new target that is still not there has said all a second would.
    if (!newFirst || there || error == EEXIST) {
      ShowProgress();
      error = DoCopyMove(source, destination, facts, false);
    }
  }
  ShowProgress();
  if (error != 0) return Fail(group, source, destination, "Win32 Error : " + ErrnoText(error));
  ++filesAffected_;
  if (clearAttributes_) Files().SetAttributes(destination, file_attributes::kNormal);
  if (logFilesAffected_) {
    SendMessage(VerbPast() + " " + ShownSource(source) + " to " + ShownTarget(destination), TStatusTag::Information);
  }
  return true;
}

bool TCustomCopyFilesAction::Fail(TMessageGroupScope& group, const std::string& source,
                                  const std::string& destination, const std::string& reason) {
  group.Close();
  SendMessage("Failed to " + LowerAscii(Verb()) + " File : " + ShownSource(source) + " -> " + ShownTarget(destination),
              TStatusTag::Error);
  SendMessage(reason, TStatusTag::Error);
  return false;
}

void TCustomCopyFilesAction::ShowProgress() {
  if (progressShown_) return;
  progressShown_ = true;
  SendProgress(progressText_, 0);
}

void TCustomCopyFilesAction::Progress(int64_t transferred, int64_t total) {
  ShowProgress();
  const auto percent = total == 0 ? 0 : static_cast<int32_t>(std::lround(double(transferred) / double(total) * 100));
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  SendProgress(progressText_, percent);
}

TCopyOptions TCopyFilesAction::Options(const TWalkFacts& facts, bool newTargetOnly) {
  TCopyOptions options;
  options.FailIfExists = newTargetOnly || GetFailIfExists();
  options.SourceIsFile = facts.SourceIsFile;
  options.TargetFolderIsNew = facts.TargetFolderMade;
  options.Cancel = &TerminatedFlag();
  return options;
}

int TCopyFilesAction::DoCopyMove(const std::string& source, const std::string& destination, const TWalkFacts& facts,
                                 bool newTargetOnly) {
  TCopyOptions options = Options(facts, newTargetOnly);
  options.Progress = [this](int64_t transferred, int64_t total) { Progress(transferred, total); };
  return Files().CopyFile(source, destination, options);
}

std::optional<TCopyOptions> TCopyFilesAction::FirstTryAhead(const TWalkFacts& facts) { return Options(facts, true); }

int TMoveFilesAction::DoCopyMove(const std::string& source, const std::string& destination, const TWalkFacts&, bool) {
  if (source == destination) {
    SendMessage("Skipping same file " + ShownSource(source), TStatusTag::Information);
    return 0;
  }
  TMoveOptions options;
  options.ReplaceExisting = GetOverwrite() || GetOverwriteReadOnly();
  options.Cancel = &TerminatedFlag();
  options.Progress = [this](int64_t transferred, int64_t total) { Progress(transferred, total); };
  return Files().MoveFile(source, destination, options);
}

}  // namespace quillon
