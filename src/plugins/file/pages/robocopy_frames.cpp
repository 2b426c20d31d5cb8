/*
 * Builds the property pages of the robocopy actions out of named controls and bindings. Each
 * constructor adds its controls under string names, then binds a name to an action property
 * through a converter, with a rule for when the control is enabled where one is needed. Later code
 * finds the controls again by the same strings, so a name has to match wherever it is spelled or
 * assembled. Two pages override the base read or write, calling it first, because some of their
 * boxes stand for more than one property.
 */
#include "plugins/file/pages/robocopy_frames.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "forms/pages/control_state.h"
#include "plugins/file/pages/date_edit_converter.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"
#include "plugins/file/tools/robocopy_action.h"

namespace quillon {
namespace {

// Upper limit shared by the spin edits on these pages. The lower limit differs: 0 for retries,
// waits and delays, 1 for sizes and day counts.
constexpr int64_t kRoboSpinHighest = 10'000'000;

// One member of a set property shown as a check box; writing sets or clears only its bit.
TPageConverter RoboSetMemberConverter(int member) {
  // The property's ordinal is taken as a bit mask and the member's number as a bit position. With
  // the mask at binary 0110, member 1 shows ticked and member 0 shows clear. A member must be
  // below 64, the width of the shifted value.
  return {[member](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = (uint64_t(property.GetOrd(action)) >> member) & 1u;
          },
          [member](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            // The mask is read afresh from the action on each write, because several boxes are
            // bound to the same property. Starting from zero here would let the last box written
            // wipe out the bits of the others.
            uint64_t bits = uint64_t(property.GetOrd(action));
            // From binary 0100, ticking member 1 gives 0110, and then clearing member 2 gives
            // 0010.
            bits = control.Checked ? bits | (uint64_t(1) << member) : bits & ~(uint64_t(1) << member);
            property.SetOrd(action, int64_t(bits));
          }};
}

// A spin edit: the value shown within its range, as the control would clamp it.
TPageConverter RoboSpinConverter(int64_t lowest, int64_t highest) {
  // Only Read is replaced below. Writing stays with the number converter, which was given the same
  // limits.
  TPageConverter converter = NumberTextConverter(lowest, highest);
  converter.Read = [lowest, highest](const TObject& action, const TPropertyInfo& property, TControlState& control) {
    // With limits 1 and 10,000,000, a stored 0 is shown as "1" and a stored 20,000,000 as
    // "10000000". The action itself is not changed by reading.
    control.Text = std::to_string(std::clamp<int64_t>(property.GetOrd(action), lowest, highest));
  };
  return converter;
}

// The nine attribute boxes of the Include and Exclude pages, in their order on the page.
const std::vector<std::pair<const char*, TRobocopyAttribs>>& RoboAttributeBoxes() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The Include and Exclude pages both loop over this list, which keeps their captions and
  // order the same.
  static const std::vector<std::pair<const char*, TRobocopyAttribs>> boxes = {
      {"Read only", aReadOnly},   {"System", aSystem},       {"Hidden", aHidden},
      {"Archive", aArchive},      {"Not content indexed", aNotContentIndexed},
      {"Temporary", aTemporary},  {"Encrypted", aEncrypted}, {"Offline", aOffline},
      {"Compressed", aCompressed}};
  return boxes;
}

// The six boxes of "Set specified attributes in copied files", in their order on the page.
const std::pair<const char*, TRobocopyAttribs> kRoboCopiedAttributes[] = {
    {"Read only", aReadOnly}, {"System", aSystem}, {"Not content indexed", aNotContentIndexed},
    {"Archive", aArchive},    {"Hidden", aHidden}, {"Temporary", aTemporary}};

// The prefix keeps the include, exclude and copied-file boxes apart, and the letter tells the
// attributes apart within one prefix. Adding, binding and looking up all go through here, so a
// change to the scheme reaches them together.
std::string RoboBoxName(const char* prefix, TRobocopyAttribs attribute) {
  return std::string(prefix) + RobocopyAttribLetter(attribute);
}

// Enable rule of the attribute boxes on the Include page. It looks at the page's box rather than
// the action's property, so it reflects a tick that has not been written yet.
bool RoboIncludeByAttributes(const TPageModel& page) { return page.Control("chkDoIncludeUsingAttrib").Checked; }

// Hands the edit's current text to the folder dialog and replaces it only when the call returns
// true, so a refused or cancelled choice keeps what was typed. The control name must be one the
// page has added.
void RoboBrowseFolder(TPageModel& page, const std::shared_ptr<IInterface>& action, const char* control) {
  std::string folder;
  if (TUIFunctions::ActionBrowseForDirectory(action, page.Control(control).Text, "Select Directory", folder)) {
    page.Control(control).Text = folder;
  }
}

}  // namespace

// ---- Settings.

TRobocopyMainFrame::TRobocopyMainFrame() : TPageModel("Settings") {
  AddControl("lblHeading", CaptionState("Robocopy source & destination"));
  AddControl("edtSourceDir", CaptionState("Source directory"));
  AddControl("edtDestDir", CaptionState("Destination directory"));
  AddControl("spnRetries", CaptionState("Num of retries: "));
  AddControl("spnRetryWaitSec", CaptionState("Wait time (sec): "));
  AddControl("memExtraCmdLine", CaptionState("Extra command line options"));
  Bind({"edtSourceDir", "SourceDir", TextConverter(), {}});
  Bind({"edtDestDir", "DestDir", TextConverter(), {}});
  // Zero is a valid entry for both numbers, so the range starts there.
  Bind({"spnRetries", "Retries", RoboSpinConverter(0, kRoboSpinHighest), {}});
  Bind({"spnRetryWaitSec", "RetryWaitSec", RoboSpinConverter(0, kRoboSpinHighest), {}});
  Bind({"memExtraCmdLine", "ExtraCmdLine", MemoConverter(), {}});
}

void TRobocopyMainFrame::BrowseSourceDir() { BrowseFolder("edtSourceDir"); }
void TRobocopyMainFrame::BrowseDestDir() { BrowseFolder("edtDestDir"); }
// The page's own action goes along with the request, unlike on the options page, where there is no
// action to pass.
void TRobocopyMainFrame::BrowseFolder(const char* control) { RoboBrowseFolder(*this, ActionInterface(), control); }

// ---- Copy options.

TRobocopyCopyOptionsFrame::TRobocopyCopyOptionsFrame() : TPageModel("Options") {
  AddControl("chkIncludeSubDirs", CaptionState("Include subdirectories"));
  AddControl("chkIncludeEmptyDirs", CaptionState("Include empty subdirectories"));
  // The two boxes are bound independently, so reading shows whatever pair the action holds. Only
  // the click handlers below tie them together.
  Bind({"chkIncludeSubDirs", "IncludeSubDirs", CheckedConverter(), {}});
  Bind({"chkIncludeEmptyDirs", "IncludeEmptyDirs", CheckedConverter(), {}});
  const std::pair<const char*, TRobocopyCopyFlags> flags[] = {
      {"Data", cfData},           {"Attributes", cfAttrib}, {"Timestamps", cfTimestamps}, {"Security (NTFS ACLs)", cfSecurity},
      {"Ownership information", cfOwnership}, {"Auditing information", cfAuditing}};
  for (const auto& [caption, flag] : flags) {
    // The flag's number serves twice: as the end of the control name and as the bit position in
    // CopyFlags. A flag numbered 2 gives "chkCopyFlag2" and mask value 4, so renumbering the enum
    // would change which stored bits the boxes mean.
    const std::string name = "chkCopyFlag" + std::to_string(static_cast<int>(flag));
    AddControl(name, CaptionState(caption));
    Bind({name, "CopyFlags", RoboSetMemberConverter(static_cast<int>(flag)), {}});
  }
  // These boxes are added without a binding because each one draws on two sets. ReadActionData and
  // WriteActionData below carry their values instead.
  for (const auto& [caption, attribute] : kRoboCopiedAttributes) AddControl(RoboBoxName("chkSetAttrib", attribute), CaptionState(caption));
  AddControl("chkOnlyListFiles",
             CaptionState("List files without copying, deleting or applying a time stamp to any files"));
  AddControl("chkWaitForSharesToBeDefined",
             CaptionState("Wait for share names to be defined on a \"Network name not found\" error"));
  AddControl("spnDelayToFreeUpBandwidth",
             CaptionState("Insert delay after each 64k chunk of file data is copied (free up bandwith)"));
  AddControl("lblMilliseconds", CaptionState("milliseconds"));
  AddControl("chkRestartableMode", CaptionState("Copy files in restart mode"));
  Bind({"chkOnlyListFiles", "OnlyListFiles", CheckedConverter(), {}});
  Bind({"chkWaitForSharesToBeDefined", "WaitForSharesToBeDefined", CheckedConverter(), {}});
  Bind({"spnDelayToFreeUpBandwidth", "DelayToFreeUpBandwidth", RoboSpinConverter(0, kRoboSpinHighest), {}});
  Bind({"chkRestartableMode", "RestartableMode", CheckedConverter(), {}});
}

void TRobocopyCopyOptionsFrame::ReadActionData(IKWAction& action) {
  // The base call fills the bound controls; the loop then fills the six boxes it knows nothing
  // about. For an action that is not a copy action, those six keep their present state.
  TPageModel::ReadActionData(action);
  auto* copy = dynamic_cast<TKWRobocopyCopyAction*>(&action);
  if (!copy) return;
  for (const auto& [caption, attribute] : kRoboCopiedAttributes) {
    TControlState& box = Control(RoboBoxName("chkSetAttrib", attribute));
    const bool set = copy->GetSetAttribInCopiedFiles().Contains(attribute);
    const bool off = copy->GetTurnOffAttribInCopiedFiles().Contains(attribute);
    // An attribute only in the first set shows ticked, and one only in the second shows clear. In
    // neither set or in both, the two flags are equal and the box turns grey, meaning no definite
    // choice.
    box.Checked = set && !off;
    box.Grey = set == off;
  }
}

void TRobocopyCopyOptionsFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto* copy = dynamic_cast<TKWRobocopyCopyAction*>(&action);
  if (!copy) return;
  // Both sets start empty and replace the action's sets as a whole. An attribute that is not among
  // the six boxes is therefore in neither set after a write, whatever was stored before.
  TRobocopyAttribSet set, off;
  for (const auto& [caption, attribute] : kRoboCopiedAttributes) {
    const TControlState& box = Control(RoboBoxName("chkSetAttrib", attribute));
    // Grey must be tested before Checked: a grey box is unticked after reading, and would
    // otherwise be written as an attribute to turn off. Skipping it leaves the attribute out of
    // both sets.
    if (box.Grey) continue;
    if (box.Checked) {
      set.Include(attribute);
    } else {
      off.Include(attribute);
    }
  }
  copy->SetSetAttribInCopiedFiles(set);
  copy->SetTurnOffAttribInCopiedFiles(off);
}

void TRobocopyCopyOptionsFrame::IncludeSubDirsClicked() {
  // Tests the box's new state, so it has to run after the click has changed it. Ticking this box
  // leaves the other one alone.
  if (!Control("chkIncludeSubDirs").Checked) Control("chkIncludeEmptyDirs").Checked = false;
}

void TRobocopyCopyOptionsFrame::IncludeEmptyDirsClicked() {
  // The counterpart of the handler above. Between them, clicking cannot end with empty
  // subdirectories ticked while subdirectories are clear.
  if (Control("chkIncludeEmptyDirs").Checked) Control("chkIncludeSubDirs").Checked = true;
}

// ---- Include.

TRobocopyIncludeFrame::TRobocopyIncludeFrame() : TPageModel("Include") {
  AddControl("chkDoIncludeUsingAttrib", CaptionState("Only include files with the following attributes"));
  Bind({"chkDoIncludeUsingAttrib", "DoIncludeUsingAttrib", CheckedConverter(), {}});
  // All of these boxes write to the one property IncludeFilesAttrib, each changing its own bit.
  for (const auto& [caption, attribute] : RoboAttributeBoxes()) {
    const std::string name = RoboBoxName("chkInclude", attribute);
    AddControl(name, CaptionState(caption));
    // Disabled boxes keep their states, and write them back.
    Bind({name, "IncludeFilesAttrib", RoboSetMemberConverter(static_cast<int>(attribute)), RoboIncludeByAttributes});
  }
  const std::pair<const char*, const char*> others[] = {
      {"OnlyArchiveFilesAndClearArchiveBit",
       "Only include files with archive bit set and reset archive bit on copied files"},
      {"IncludeTaggedSame", "Include files tagged as \"Same\""},
      {"IncludeTaggedTweaked", "Include files tagged as \"Tweaked\""}};
  // The property name also forms the control name, as in "chkIncludeTaggedSame" for
  // IncludeTaggedSame. Renaming the property therefore renames the control too.
  for (const auto& [property, caption] : others) {
    AddControl(std::string("chk") + property, CaptionState(caption));
    Bind({std::string("chk") + property, property, CheckedConverter(), {}});
  }
}

// ---- Exclude.

TRobocopyExcludeFrame::TRobocopyExcludeFrame() : TPageModel("Exclude") {
  for (const auto& [caption, attribute] : RoboAttributeBoxes()) {
    const std::string name = RoboBoxName("chkExclude", attribute);
    AddControl(name, CaptionState(caption));
    // Unlike on the Include page there is no master box, so these carry no enable rule.
    Bind({name, "ExcludeFilesAttrib", RoboSetMemberConverter(static_cast<int>(attribute)), {}});
  }
  const std::pair<const char*, const char*> others[] = {
      {"ExcludeJunctionPoints", "Exclude junction points"},
      {"ExcludeTaggedChanged", "Exclude files tagged as \"Changed\""},
      {"ExcludeTaggedLonely", "Exclude files and directories tagged as \"Lonely\""},
      {"ExcludeTaggedExtra", "Exclude files and directories tagged as \"Extra\""},
      {"ExcludeTaggedNewer", "Exclude files tagged as \"Newer\""},
      {"ExcludeTaggedOlder", "Exclude files tagged as \"Older\""},
      {"ExcludeLargeFiles", "Exclude files larger than:"},
      {"ExcludeSmallFiles", "Exclude files smaller than: "}};
  for (const auto& [property, caption] : others) {
    AddControl(std::string("chk") + property, CaptionState(caption));
    Bind({std::string("chk") + property, property, CheckedConverter(), {}});
  }
  // The limits start at 1, so a stored size of 0 is displayed as 1. No enable rule ties these
  // edits to the "larger than" and "smaller than" boxes.
  for (const char* property : {"MaxFileSizeBytes", "MinFileSizeBytes"}) {
    AddControl(std::string("spn") + property, CaptionState("bytes"));
    Bind({std::string("spn") + property, property, RoboSpinConverter(1, kRoboSpinHighest), {}});
  }
  // One date filter: a box that turns it on, and a choice between an age in days and a fixed date.
  // Apart from the caption, the fields are bare property names from which the control names are
  // made by adding a prefix.
  struct TRoboDateFilter {
    const char* box;
    const char* caption;
    const char* days;
    const char* date;
    // Boolean property behind both radio buttons: true selects the day count, false the date.
    const char* useDays;
  };
  const TRoboDateFilter filters[] = {
      {"ExcludeOldFiles", "Exclude with last modified date older than:", "MaxAgeDays", "MaxAgeDate", "UseMaxAgeDays"},
      {"ExcludeNewFiles", "Exclude with last modified date newer than:", "MinAgeDays", "MinAgeDate", "UseMinAgeDays"},
      {"ExcludeLADOldFiles", "Exclude with last access date older than:", "MaxLADDays", "MaxLADDate", "UseMaxLADDays"},
      {"ExcludeLADNewFiles", "Exclude with last access date newer than:", "MinLADDays", "MinLADDate", "UseMinLADDays"},
  };
  // Each row yields six controls. The first gives chkExcludeOldFiles, pnlExcludeOldFiles,
  // rbUseMaxAgeDays, rbNotUseMaxAgeDays, spnMaxAgeDays and dtpMaxAgeDate.
  for (const TRoboDateFilter& filter : filters) {
    // The enable rule below captures this string by value, since the rule is used long after this
    // turn of the loop has ended.
    const std::string box = std::string("chk") + filter.box;
    AddControl(box, CaptionState(filter.caption));
    Bind({box, filter.box, CheckedConverter(), {}});
    // The panel and everything in it follow the box; their values are written either way.
    const TEnableRule ticked = [box](const TPageModel& page) { return page.Control(box).Checked; };
    const std::string daysRadio = std::string("rb") + filter.useDays;
    const std::string dateRadio = std::string("rbNot") + filter.useDays;
    AddControl(std::string("pnl") + filter.box);
    AddControl(daysRadio);
    AddControl(dateRadio);
    AddControl(std::string("spn") + filter.days, CaptionState("days"));
    AddControl(std::string("dtp") + filter.date);
    // The empty property name and converter mean the panel carries no value; it is bound only for
    // its enable rule.
    Bind({std::string("pnl") + filter.box, "", {}, ticked});
    Bind({daysRadio, filter.useDays, CheckedConverter(), ticked});
    // Both radios are bound to the same property, this one through the opposite converter, so a
    // single stored boolean sets the pair.
    Bind({dateRadio, filter.useDays, OppositeRadioConverter(), ticked});
    Bind({std::string("spn") + filter.days, filter.days, RoboSpinConverter(1, kRoboSpinHighest), ticked});
    Bind({std::string("dtp") + filter.date, filter.date, DateEditConverter(), ticked});
  }
}

// ---- Logging.

TRobocopyLogOptionsFrame::TRobocopyLogOptionsFrame() : TPageModel("Logging") {
  AddControl("lblHeading", CaptionState("Logging options"));
  const std::pair<const char*, const char*> boxes[] = {
      {"ReportExtraFiles", "Report all files tagged as \"Extra\""},
      {"VerboseOutput", "Verbose output (including skipped files)"},
      {"DisplayFileTimestamps", "Display source file timestamps"},
      {"DisplayFullPathnames", "Display full pathnames of files"},
      {"SuppressFileClasses", "Suppress output of Robocopy file classes"},
      {"SuppressFileDirSizes", "Suppress output of file and directory sizes"},
      {"DisableLoggingDirNames", "Disable logging of directory names"},
      {"DisableLoggingFileNames", "Disable logging of file names"},
      {"DisableLoggingJobHeader", "Disable logging of job header"},
      {"DisableLoggingJobSummary", "Disable logging of job summary"}};
  // Property and control names are paired as on the Include page, so a new logging switch needs
  // just one more row in the table, provided the action has a property of that name.
  for (const auto& [property, caption] : boxes) {
    AddControl(std::string("chk") + property, CaptionState(caption));
    Bind({std::string("chk") + property, property, CheckedConverter(), {}});
  }
  AddControl("lblLogToFile", CaptionState("Log to file"));
  AddControl("edtLogFile");
  AddControl("chkAppendToLogFile", CaptionState("Append to log file"));
  // Neither the log file nor the append box has an enable rule, so the append choice is kept even
  // while the file name is empty.
  Bind({"edtLogFile", "LogFile", TextConverter(), {}});
  Bind({"chkAppendToLogFile", "AppendToLogFile", CheckedConverter(), {}});
}

void TRobocopyLogOptionsFrame::BrowseLogFile() {
  std::string chosen;
  // The edit changes only if the dialog call returns true; otherwise the typed path stays.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtLogFile").Text, 0, 0, 0, "", "Select File",
                                        "All Files|*.*", chosen)) {
    Control("edtLogFile").Text = chosen;
  }
}

// ---- Move and mirror.

TRobocopyMoveOptionsFrame::TRobocopyMoveOptionsFrame() : TPageModel("Move Options") {
  AddControl("lblHeading", CaptionState("Move options"));
  AddControl("chkPreserveSourceDirTree", CaptionState("Preserve source directory tree"));
  Bind({"chkPreserveSourceDirTree", "PreserveSourceDirTree", CheckedConverter(), {}});
}

TRobocopyMirrorOptionsFrame::TRobocopyMirrorOptionsFrame() : TPageModel("Options") {
  AddControl("lblHeading", CaptionState("Options"));
  AddControl("chkIncludeEmptyDirs", CaptionState("Include empty subdirectories"));
  // Only IncludeEmptyDirs is bound, so it alone decides how the box looks after reading. The
  // second property is handled in WriteActionData.
  Bind({"chkIncludeEmptyDirs", "IncludeEmptyDirs", CheckedConverter(), {}});
}

void TRobocopyMirrorOptionsFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  if (auto* mirror = dynamic_cast<TKWRobocopyMainAction*>(&action)) {
    // Ticked sets both properties to true and clear sets both to false. An action holding
    // IncludeSubDirs true but IncludeEmptyDirs false is shown with a clear box, and the next write
    // sets IncludeSubDirs to false as well.
    mirror->IncludeSubDirs = Control("chkIncludeEmptyDirs").Checked;
  }
}

}  // namespace quillon
