/*
 * Builds one page layout for two checksum actions: the shared constructor takes the checksum's
 * title and the names of its two own properties, and the derived constructors supply them, the
 * CRC32 one adding a pair of radio buttons. Reading fills the variable list, lets the base class
 * load the controls and only then works out the list selection, because that depends on the loaded
 * text.
 */
#include "plugins/file/pages/checksum_frames.h"

#include <string>

#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"

namespace quillon {

namespace {

// Each comparison has its own check box and its own condition, so both can be on at once.
bool CompareFileChosen(const TPageModel& page) { return page.Control("chkFailIfDiffToFile").Checked; }
bool CompareSumChosen(const TPageModel& page) { return page.Control("chkFailIfDiffToSum").Checked; }

}  // namespace

TFileChecksumFrame::TFileChecksumFrame(const char* sumTitle, const char* failProperty, const char* compareProperty)
    : TPageModel("Details") {
  // The title goes into the captions: "CRC32" gives "Save CRC32 to variable" and "Fail if CRC32 is
  // different to CRC32".
  const std::string title = sumTitle;
  AddControl("edtFileName");
  AddControl("lblVariable", CaptionState("Save " + title + " to variable"));
  AddControl("cmbVariable");
  AddControl("chkFailIfDiffToFile", CaptionState("Fail if " + title + " is different to file"));
  AddControl("edtCompareToFile");
  AddControl("chkFailIfDiffToSum", CaptionState("Fail if " + title + " is different to " + title));
  AddControl("edtCompareToSum");

  Bind({"edtFileName", "FileName", TextConverter(), {}});
  Bind({"cmbVariable", "KWVariable", TextConverter(), {}});
  Bind({"chkFailIfDiffToFile", "FailIfDiffToFile", CheckedConverter(), {}});
  Bind({"edtCompareToFile", "CompareToFile", TextConverter(), CompareFileChosen});
  // Only this property name and the next differ between the checksums, FailIfDiffToCRC and
  // CompareToCRC against FailIfDiffToMD5 and CompareToMD5; the four bound above are common to
  // both.
  Bind({"chkFailIfDiffToSum", failProperty, CheckedConverter(), {}});
  Bind({"edtCompareToSum", compareProperty, TextConverter(), CompareSumChosen});
}

void TFileChecksumFrame::ReadActionData(IKWAction& action) {
  Control("cmbVariable").Items = ActionVariableNames(action);
  TPageModel::ReadActionData(action);
  // The stored name is chosen when the list has it; its text is kept either way.
  TControlState& variables = Control("cmbVariable");
  // The index stays -1 when no entry equals the text, as with a name that is not in the list. The
  // match is case-sensitive, and the loop runs to the end, so of two equal entries the later is
  // selected.
  variables.ItemIndex = -1;
  for (std::size_t i = 0; i < variables.Items.size(); ++i) {
    if (variables.Items[i] == variables.Text) variables.ItemIndex = int(i);
  }
}

void TFileChecksumFrame::BrowseFile() { Browse("edtFileName"); }
void TFileChecksumFrame::BrowseCompareFile() { Browse("edtCompareToFile"); }

void TFileChecksumFrame::Browse(const char* control) {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control(control).Text, 0, 0, 0, "", "Select File",
                                        "All Files|*.*", chosen)) {
    Control(control).Text = chosen;
  }
}

TFileCRCFrame::TFileCRCFrame() : TFileChecksumFrame("CRC32", "FailIfDiffToCRC", "CompareToCRC") {
  AddControl("rbHexadecimal", CaptionState("Hexidecimal"));
  AddControl("rbDecimal", CaptionState("Decimal"));
  Bind({"rbDecimal", "UseDecimal", CheckedConverter(), {}});
  Bind({"rbHexadecimal", "UseDecimal", OppositeRadioConverter(), {}});
}

TFileMD5Frame::TFileMD5Frame() : TFileChecksumFrame("MD5", "FailIfDiffToMD5", "CompareToMD5") {}

}  // namespace quillon
