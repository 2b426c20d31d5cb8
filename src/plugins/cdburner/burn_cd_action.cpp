#include "plugins/cdburner/burn_cd_action.h"

#include <memory>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/disc_master.h"
#include "plugins/cdburner/disc/disc_writer.h"
#include "plugins/cdburner/image_rules.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCDBurnCDAction) {
  ActionSummary(c, "Writes files and folders to a CD or DVD in a recorder.");
  using A = TKWCDBurnCDAction;
  c.Property("FileListStr", [](const A& a) -> const TStringList& { return a.GetFileListStr(); },
             [](A& a, const TStringList& v) { a.SetFileListStr(v); });
  c.Property("CDBurner", &A::GetCDBurner, &A::SetCDBurner);
  c.Property("CloseDisc", &A::GetCloseDisc, &A::SetCloseDisc).Default(false);
  c.Property("TestWrite", &A::GetTestWrite, &A::SetTestWrite).Default(false);
  c.Property("JolietFS", &A::GetJolietFS, &A::SetJolietFS).Default(true);
  c.Property("UDFFS", &A::GetUDFFS, &A::SetUDFFS).Default(false);
  c.Property("EjectAfter", &A::GetEjectAfter, &A::SetEjectAfter).Default(false);
  c.Property("VolumeLabel", &A::GetVolumeLabel, &A::SetVolumeLabel);
  c.Property("ImportSession", &A::GetImportSession, &A::SetImportSession).Default(false);
  c.Property("FailIfFilesMissing", &A::GetFailIfFilesMissing, &A::SetFailIfFilesMissing).Default(true);
  c.Property("ReportFilesAdded", &A::GetReportFilesAdded, &A::SetReportFilesAdded).Default(false);
  c.Property("FailIfBigImage", &A::GetFailIfBigImage, &A::SetFailIfBigImage).Default(false);
  c.Property("MaxImageSize", &A::GetMaxImageSize, &A::SetMaxImageSize);
  c.Property("UseFileSet", &A::GetUseFileSet, &A::SetUseFileSet).Default(false);
  c.Property("FileSetName", &A::GetFileSetName, &A::SetFileSetName);
  c.Property("IncludeHiddenFiles", &A::GetIncludeHiddenFiles, &A::SetIncludeHiddenFiles).Default(true);
  c.Property("BootImage", &A::GetBootImage, &A::SetBootImage);
  c.Property("BurnVerificationLevel", &A::GetBurnVerificationLevel, &A::SetBurnVerificationLevel)
      .Default(TIMAPI2BurnVerificationLevel::None);
  c.Property("PreserveFileDateTime", &A::GetPreserveFileDateTime, &A::SetPreserveFileDateTime).Default(false);
}

TKWCDBurnCDAction::TKWCDBurnCDAction() {
  if (const auto options = cd_options::CDOptions()) maxImageSize_ = options->GetDefaultMaxImageSize();
}

std::string TKWCDBurnCDAction::GetFormattedDescription() {
  return GetActionName() + " [ " + GetCDBurner() +
         (image_.UseFileSet ? " - ( FileSet : " + image_.FileSetName + " )" : "") +
         " ]";
}

bool TKWCDBurnCDAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (GetCDBurner().empty()) {
    error->AddError("CD/DVD Burner", "A CD/DVD Burner has not been selected", nullptr);
    valid = false;
  }
  return ValidateImageSource(image_, error) && valid;
}

void TKWCDBurnCDAction::GetHiddenProperties(TStringList& list) {
  TKWCDBurnerBaseAction::GetHiddenProperties(list);
  list.Add("FileListStr");
}

void TKWCDBurnCDAction::GetReadOnlyProperties(TStringList& list) {
  TKWCDBurnerBaseAction::GetReadOnlyProperties(list);
  list.Add("CDBurner");
}

void TKWCDBurnCDAction::GetPropertyAlias(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyAlias(list);
  for (const char* line : {"[Burn CD/DVD]", "VolumeLabel=Volume Label", "JolietFS=Joliet Filesystem",
                           "CloseDisc=Close Disc", "TestWrite=Test Write", "EjectAfter=Eject After Burn",
                           "CDBurner=CD/DVD Burner Alias", "ImportSession=Import Session",
                           "FailIfFilesMissing=Fail if files missing", "ReportFilesAdded=Report Files Added",
                           "FailIfBigImage=Fail if Image too Large", "MaxImageSize=Max Image Size"}) {
    list.Add(line);
  }
}

void TKWCDBurnCDAction::GetPropertyHelp(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyHelp(list);
  for (const char* line : {
           "VolumeLabel=The volume label of the disc",
           "JolietFS=Adds the Joliet file system, which keeps long file names",
           "CloseDisc=Closes the disc after writing - this prevents further session being added",
           "TestWrite=Goes through the burn without writing to the disc",
           "EjectAfter=Ejects the disc once it has been written",
           "CDBurner=The alias of the CD/DVD Burner, see the CD/DVD Burner options",
           "ImportSession=Imports the last session of the disc, so its files stay visible beside the new ones",
           "FailIfFilesMissing=Fails the action when a selected file or folder does not exist",
           "ReportFilesAdded=Logs every file and folder added to the image",
           "MaxImageSize=Specifies the maximum size of the image in MegaBytes (MB)",
           "FailIfBigImage=Fails the action when the image is larger than the Max Image Size",
       }) {
    list.Add(line);
  }
}

void TKWCDBurnCDAction::TerminateAction() {
  TKWCDBurnerBaseAction::TerminateAction();
  run_.RequestAbort();
  params_.Aborting.store(true);
}

bool TKWCDBurnCDAction::DoAction() {
  run_.Reset();
  params_.Aborting.store(false);
  std::string volume;
  std::string boot;
  if (!TryExpandExpression("VolumeLabel", image_.VolumeLabel, volume, false) ||
      !TryExpandExpression("BootImage", image_.BootImage, boot, false)) {
    return false;
  }
  const bool burnt = Burn(*Recorder(), volume, boot);
  params_.Cleanup();
  return burnt;
}

bool TKWCDBurnCDAction::Burn(IDiscRecorder& recorder, const std::string& volume, const std::string& boot) {
  if (!GatherFileList(image_.UseFileSet, image_.FileSetName, params_.FileList, params_.FileSetBaseDir)) return false;
  const std::unique_ptr<IDiscDataWriter> writer = run_.OpenWriter(recorder, GetCloseDisc());
  if (!writer) return false;
  run_.SetVerification(*writer, verification_);
  if (!run_.CheckMedium(*writer)) return false;
  std::unique_ptr<IDiscSessions> sessions;
  if (importSession_ && !writer->MediaHeuristicallyBlank()) {
    // Read before anything is built: a session that cannot be imported is never written over.
    try {
      sessions = writer->MultisessionInterfaces();
    } catch (const EDiscError& e) {
      SendMessage(std::string("Error importing previous sessions : ") + e.what(), TStatusTag::Error);
      return false;
    }
  }
  params_.recorder = &recorder;
  params_.MultiSessionInterfaces = sessions.get();
  params_.FileSystems = BurnCDFileSystems(GetJolietFS(), GetUDFFS());
  if (!BuildImage(params_, image_, maxImageSize_, volume, boot)) return false;
  const bool written = run_.Write(*writer, *params_.DataStream, GetTestWrite());
  params_.DataStream.reset();
  if (!written) return false;
  run_.Succeed(recorder, GetEjectAfter());
  return true;
}

}  // namespace quillon
