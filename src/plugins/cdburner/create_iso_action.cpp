/*
 * Produces an ISO file in two stages: the base class builds the image into params_.DataStream,
 * then WriteImageFile copies it to disk. Before that, DoAction expands the text settings and
 * gathers the files straight into params_. That record is also how a termination gets through:
 * TerminateAction sets its atomic Aborting flag while DoAction may be working on another thread.
 * No recorder is involved, so the fields for one are cleared here.
 */
#include "plugins/cdburner/create_iso_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/image_file_writer.h"
#include "plugins/cdburner/image_rules.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCDCreateISOAction) {
  ActionSummary(c, "Writes files and folders into an ISO image file.");
  using A = TKWCDCreateISOAction;
  c.Property("FileListStr", [](const A& a) -> const TStringList& { return a.GetFileListStr(); },
             [](A& a, const TStringList& v) { a.SetFileListStr(v); });
  c.Property("JolietFS", &A::GetJolietFS, &A::SetJolietFS).Default(true);
  c.Property("UDFFS", &A::GetUDFFS, &A::SetUDFFS).Default(false);
  c.Property("VolumeLabel", &A::GetVolumeLabel, &A::SetVolumeLabel);
  c.Property("ISOFile", &A::GetISOFile, &A::SetISOFile);
  c.Property("FailIfFilesMissing", &A::GetFailIfFilesMissing, &A::SetFailIfFilesMissing).Default(true);
  c.Property("ReportFilesAdded", &A::GetReportFilesAdded, &A::SetReportFilesAdded).Default(false);
  c.Property("FailIfBigImage", &A::GetFailIfBigImage, &A::SetFailIfBigImage).Default(false);
  // Registered without a default, unlike the flags around it, because the starting value comes
  // from the machine's options and is not a constant.
  c.Property("MaxImageSize", &A::GetMaxImageSize, &A::SetMaxImageSize);
  c.Property("UseFileSet", &A::GetUseFileSet, &A::SetUseFileSet).Default(false);
  c.Property("FileSetName", &A::GetFileSetName, &A::SetFileSetName);
  c.Property("IncludeHiddenFiles", &A::GetIncludeHiddenFiles, &A::SetIncludeHiddenFiles).Default(true);
  c.Property("BootImage", &A::GetBootImage, &A::SetBootImage);
  c.Property("PreserveFileDateTime", &A::GetPreserveFileDateTime, &A::SetPreserveFileDateTime).Default(false);
}

TKWCDCreateISOAction::TKWCDCreateISOAction() {
  // CDOptions gives nothing while the package is not registered; the 640 set in the class then
  // stays.
  if (const auto options = cd_options::CDOptions()) maxImageSize_ = options->GetDefaultMaxImageSize();
}

std::string TKWCDCreateISOAction::GetFormattedDescription() { return GetActionName() + " [ " + isoFile_ + " ]"; }

// Collects all problems in one pass instead of stopping at the first.
bool TKWCDCreateISOAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (isoFile_.empty()) {
    error->AddError("ISO File", "A ISO file has not been selected", nullptr);
    valid = false;
  }
  // The source check stands on the left of && so that it still runs, and adds its error, when the
  // ISO file is missing.
  return ValidateImageSource(image_, error) && valid;
}

void TKWCDCreateISOAction::GetHiddenProperties(TStringList& list) {
  TKWCDBurnerBaseAction::GetHiddenProperties(list);
  list.Add("FileListStr");
}

void TKWCDCreateISOAction::GetPropertyAlias(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyAlias(list);
  // The names before the equals signs must match the properties registered above.
  for (const char* line : {"[Create ISO]", "ISOFile=ISO Filename", "VolumeLabel=Volume Label",
                           "JolietFS=Joliet Filesystem", "FailIfFilesMissing=Fail if files missing",
                           "ReportFilesAdded=Report Files Added", "FailIfBigImage=Fail if Image too Large",
                           "MaxImageSize=Max Image Size"}) {
    list.Add(line);
  }
}

void TKWCDCreateISOAction::GetPropertyHelp(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyHelp(list);
  for (const char* line : {
           "ISOFile=The filename of the ISO image to burn",
           "VolumeLabel=The volume label of the image",
           "JolietFS=Adds the Joliet file system, which keeps long file names",
           "FailIfFilesMissing=Fails the action when a selected file or folder does not exist",
           "ReportFilesAdded=Logs every file and folder added to the image",
           "MaxImageSize=Specifies the maximum size of the image in MegaBytes (MB)",
           "FailIfBigImage=Fails the action when the image is larger than the Max Image Size",
       }) {
    list.Add(line);
  }
}

// Can be called more than once during a run: the base is told each time, but the message and the
// abort flag are handled only by the first call.
void TKWCDCreateISOAction::TerminateAction() {
  TKWCDBurnerBaseAction::TerminateAction();
  // exchange sets the flag and returns its old value in one step, so of two simultaneous calls
  // only one goes on.
  if (abortRequested_.exchange(true)) return;
  // Logged before the flag is set, so the writer's "Aborted" always follows it.
  SendMessage("Waiting to abort...", TStatusTag::Information);
  params_.Aborting.store(true);
}

bool TKWCDCreateISOAction::DoAction() {
  // Both flags are cleared because the object can run again; a flag left from a terminated run
  // would stop the new one and silence its abort message.
  abortRequested_.store(false);
  params_.Aborting.store(false);
  std::string volume;
  std::string isoFile;
  std::string boot;
  // The last argument lets blank values through, so a missing label or boot image is no error
  // here. Expansion stops at the first value that fails.
  if (!TryExpandExpression("VolumeLabel", image_.VolumeLabel, volume, false) ||
      !TryExpandExpression("ISOFile", isoFile_, isoFile, false) ||
      !TryExpandExpression("BootImage", image_.BootImage, boot, false)) {
    return false;
  }
  if (!GatherFileList(image_.UseFileSet, image_.FileSetName, params_.FileList, params_.FileSetBaseDir)) return false;
  // BuildImage leaves the recorder, the sessions, the file systems and the file list as it finds
  // them, so they have to be in place before it is called.
  params_.recorder = nullptr;
  params_.MultiSessionInterfaces = nullptr;
  params_.FileSystems = CreateISOFileSystems(GetJolietFS(), GetUDFFS());
  SendMessage("Creating ISO File System", TStatusTag::Information);
  if (!BuildImage(params_, image_, maxImageSize_, volume, boot)) return false;
  SendMessage("ISO File System OK.", TStatusTag::Information);
  // Catches a termination that arrived while the image was being built, before any output file is
  // started.
  if (params_.Aborting.load()) {
    params_.DataStream.reset();
    return false;
  }
  // The result is kept in a variable so that the image stream can be released before returning,
  // whether or not the file was written.
  const bool written = WriteImageFile(params_, isoFile);
  params_.DataStream.reset();
  return written;
}

}  // namespace quillon
