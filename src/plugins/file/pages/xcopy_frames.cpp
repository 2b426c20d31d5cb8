#include "plugins/file/pages/xcopy_frames.h"

#include <string>

#include "core/design/ui_functions.h"
#include "core/scripting/host_hook.h"
#include "forms/pages/control_state.h"
#include "plugins/file/pages/date_edit_converter.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {
namespace {

constexpr int kMbYesNoCancelQuestion = 0x23;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

bool ArchiveOnlyTicked(const TPageModel& page) { return page.Control("chkOnlyArchiveFiles").Checked; }

std::string WithoutStars(std::string text) {
  std::erase(text, '*');
  return text;
}

}  // namespace

TXCopyMainFrame::TXCopyMainFrame() : TPageModel("Main") {
  AddControl("edtSource");
  AddControl("edtDestination");
  AddControl("rbLogNormal", CaptionState("Normal"));
  AddControl("rbLogQuiet", CaptionState("Quiet"));
  AddControl("rbLogVerbose", CaptionState("Verbose"));
  AddControl("rbNormal", CaptionState("Normal file/directory copy mode"));
  AddControl("rbRecursive", CaptionState("Recursive file/directory copy mode"));
  AddControl("rbTest", CaptionState("Test mode (displays files that would be copied)"));
  AddControl("rbDirStructure", CaptionState("Create directory structure (does not copy files)"));
  AddControl("menuFile", CaptionState("File..."));
  AddControl("menuFolder", CaptionState("Folder..."));
  Bind({"edtSource", "Source", TextConverter(), {}});
  Bind({"edtDestination", "Destination", TextConverter(), {}});
  Bind({"rbLogNormal", "XCopyLogMode", RadioButtonsConverter(*this, {"rbLogNormal", "rbLogQuiet", "rbLogVerbose"}), {}});
  Bind({"rbNormal", "XCopyMode",
        RadioButtonsConverter(*this, {"rbNormal", "rbRecursive", "rbTest", "rbDirStructure"}), {}});
}

std::string& TXCopyMainFrame::Target() {
  return Control(DestinationFocused ? "edtDestination" : "edtSource").Text;
}

void TXCopyMainFrame::BrowseSourceFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Target(), 0, 0, 0, "", "Select File", "All Files|*.*",
                                        chosen)) {
    Target() = chosen;
  }
}

void TXCopyMainFrame::BrowseSourceFolder() {
  std::string folder;
  if (!TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Target(), "Select Directory", folder)) return;
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  Target() = DestinationFocused ? folder : folder + "*.*";
}

void TXCopyMainFrame::BrowseDestination() {
  std::string folder;
  if (!TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtDestination").Text, "Select Directory",
                                              folder)) {
    return;
  }
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  Control("edtDestination").Text = folder;
}

TXCopyOptionsFrame::TXCopyOptionsFrame() : TPageModel("Options") {
  const std::pair<const char*, const char*> boxes[] = {
      {"chkOnlyFilesThatAlreadyExist", "Only copy files which already exist in destination"},
      {"chkCopyUsingShortNames", "Copy using short names"},
      {"chkCopyNetworkedFiles", "Copy networked files in restartable mode"},
      {"chkCopyNewerFiles", "Only copy newer files"},
      {"chkCopyFilesChnagedAfter", "Copy files changed after:"},
      {"chkVerify", "Verify files after copying"},
      {"chkIgnoreErrors", "Continue copying if error occurs"},
      {"chkCopyEmptyDirectories", "Copy empty directories (recursive copies only)"},
  };
  for (const auto& [name, caption] : boxes) {
    AddControl(name, CaptionState(caption));
    Bind({name, std::string(name).substr(3), CheckedConverter(), {}});
  }
  AddControl("dtpChangedAfterDate");
  Bind({"dtpChangedAfterDate", "ChangedAfterDate", DateEditConverter(), {}});
}

void TXCopyOptionsFrame::NewerFilesClicked() {
  if (Control("chkCopyNewerFiles").Checked) Control("chkCopyFilesChnagedAfter").Checked = false;
}

void TXCopyOptionsFrame::ChangedAfterClicked() {
  if (Control("chkCopyFilesChnagedAfter").Checked) Control("chkCopyNewerFiles").Checked = false;
}

TXCopyAttribFrame::TXCopyAttribFrame() : TPageModel("Attributes & Security") {
  const std::pair<const char*, const char*> boxes[] = {
      {"chkOnlyArchiveFiles", "Only copy files with the archive bit set"},
      {"chkTurnOffArchiveBit", "and turn off archive bit of files copied"},
      {"chkCopyHiddenAndSys", "Copy hidden and system files also"},
      {"chkOverwriteReadOnly", "Overwrite readOnly files"},
      {"chkCopyAttributes", "Copy attributes (normally read-only attributes will be reset)"},
      {"chkCopyOwnershipAndACL", "Copy file ownership and ACL information"},
      {"chkCopyFileAuditSettings", "Copy file audit settings"},
      {"chkCopyEncryptedIfNotSupportedInDest",
       "Allow copying of encrypted files to destination that does not support encryption"},
  };
  for (const auto& [name, caption] : boxes) {
    AddControl(name, CaptionState(caption));
    const std::string control = name;
    Bind({control, control.substr(3), CheckedConverter(), control == "chkTurnOffArchiveBit" ? ArchiveOnlyTicked
                                                                                          : TEnableRule{}});
  }
}

void TXCopyAttribFrame::AuditSettingsClicked() {
  if (Control("chkCopyFileAuditSettings").Checked) Control("chkCopyOwnershipAndACL").Checked = true;
}

TKWXcopyExcludeFilesFrame::TKWXcopyExcludeFilesFrame() {
  SetupDialog("Exclude Files", "*.*", "*.*");
  Bind({"lbFiles", "ExcludeFiles", MemoConverter(), {}});
}

bool TKWXcopyExcludeFilesFrame::CheckFileName(std::string& name) {
  if (name.find('*') == std::string::npos) return true;
  const auto slash = name.find_last_of("/\\");
  const std::string part = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string plain = WithoutStars(part);
  const std::string text = "Filename " + part + " contains wildcard character *. \r\n\r\n" +
                           "XCopy does not support wildcards, only substring matching. \r\n\r\n" + "Change " + part +
                           " to " + plain + "?";
  switch (ShowMessageBox(text, "Invalid Wildcard", kMbYesNoCancelQuestion)) {
    case kIdYes:
      name.replace(name.find(part), part.size(), plain);
      return true;
    case kIdNo:
      return true;
    default:
      return false;
  }
}

}  // namespace quillon
