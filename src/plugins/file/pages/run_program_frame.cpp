/*
 * Builds the page for running a program or a command and converts the values that do not map
 * directly to one control. The output flag depends on the wait box, and the code page is split
 * between a list and an edit for custom numbers, so their converters look at other controls or
 * properties as well. The same constructor serves both actions, hiding the program controls for a
 * plain command.
 */
#include "plugins/file/pages/run_program_frame.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/actions/property_pages.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"

namespace quillon {
namespace {

// Labels and patterns alternate between the bars, and a semicolon joins several patterns under one
// label.
constexpr const char* kProgramFilter =
    "Program Files (*.exe,*.com)|*.exe;*.com|Batch Files (*.bat)|*.bat|All Files (*.*)|*.*";

bool Waiting(const TPageModel& page) { return page.Control("chkWait").Checked; }
// Needs both boxes, because the exit code is known only once the program has been waited for. A
// ticked check box alone leaves the comparison controls disabled.
bool Checking(const TPageModel& page) { return Waiting(page) && page.Control("chkCheckExitCode").Checked; }

// Shown ticked only while the program is waited for; stored as ticked and waiting.
TPageConverter LogOutputConverter(const TPageModel& page) {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            // The converter is handed only its own property, so the wait flag is looked up by
            // name. On a class without that property the box shows clear.
            const TPropertyInfo* wait = action.ClassType().FindProperty("WaitForCompletion");
            control.Checked = property.GetOrd(action) != 0 && wait && wait->GetOrd(action) != 0;
          },
          [&page](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            // Waiting is taken from the page here, not from the action: a ticked output box with
            // the wait box clear is stored as 0.
            property.SetOrd(action, control.Checked && Waiting(page) ? 1 : 0);
          }};
}

TPageConverter CodePageConverter(TPageModel& page) {
  // The page is captured by reference because the converter fills and reads a second control. It
  // must not be used after the page is gone.
  return {[&page](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const auto codePage = int32_t(property.GetOrd(action));
            control.ItemIndex = CodePageItem(codePage);
            // Filled for every code page, not just custom ones, so switching the list to Custom
            // starts from the stored number.
            page.Control("edtCodePage").Text = std::to_string(codePage);
          },
          [&page](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            // Stays 0 for the fixed items, where CodePageOfItem ignores it.
            int32_t typed = 0;
            if (control.ItemIndex == TRunProgramFrame::kCodePageCustom) {
              const std::string& text = page.Control("edtCodePage").Text;
              try {
                std::size_t used = 0;
                typed = std::stoi(text, &used);
                // The parser stops at the first character that is not part of a number. For
                // "1252x" it uses 4 of 5 characters, so the text is rejected instead of being
                // stored as 1252.
                if (used != text.size()) throw std::invalid_argument(text);
              } catch (const std::logic_error&) {
                // Text that is no number and a number too large for an int both arrive here, as
                // both exceptions derive from logic_error. The property is not written then.
                throw EKWException("'" + text + "' is not a valid code page");
              }
            }
            property.SetOrd(action, CodePageOfItem(control.ItemIndex, typed));
          }};
}

}  // namespace

// Inverse of CodePageOfItem: 65001 gives item 2, while 1252 gives the custom item and relies on
// the edit for its number. A custom entry of 65001 therefore shows as UTF8 when next read.
int CodePageItem(int32_t codePage) {
  switch (codePage) {
    case 1: return 0;
    case 0: return 1;
    case 65001: return 2;
    default: return TRunProgramFrame::kCodePageCustom;
  }
}

int32_t CodePageOfItem(int item, int32_t typed) {
  switch (item) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 65001;
    default: return typed;
  }
}

TRunProgramFrame::TRunProgramFrame(bool withProgram) : TPageModel("Program") {
  AddControl("lblHeading", CaptionState(withProgram ? "Program" : "DOS command"));
  AddControl("edtProgram", VisibleState(withProgram));
  AddControl("btnBrowseProgram", VisibleState(withProgram));
  AddControl("lblParams", CaptionState(withProgram ? "Parameters:" : "Command:"));
  AddControl("edtParams");
  AddControl("edtStartDir");
  AddControl("chkWait", CaptionState("Wait for completion"));
  AddControl("chkLogOutput", CaptionState("Log output"));
  AddControl("chkHideWindow", CaptionState("Hide window"));
  AddControl("chkCheckExitCode", CaptionState("Program exit code must be"));
  AddControl("cmbComparator", ItemsState({"less than", "less than or equal to", "equal to", "not equal to",
                                         "greater than or equal to", "greater than"}));
  AddControl("edtValue");
  AddControl("cmbCodePage", ItemsState({"Default (OEM)", "Ansi", "UTF8", "Custom"}));
  AddControl("edtCodePage");

  // For a plain command the program edit exists but is hidden and unbound, so ProgramName is not
  // touched.
  if (withProgram) Bind({"edtProgram", "ProgramName", TextConverter(), {}});
  Bind({"edtParams", "Params", TextConverter(), {}});
  Bind({"edtStartDir", "StartInDir", TextConverter(), {}});
  // Waiting is written before the output flag that depends on it.
  Bind({"chkWait", "WaitForCompletion", CheckedConverter(), {}});
  Bind({"chkLogOutput", "LogOutput", LogOutputConverter(*this), Waiting});
  Bind({"chkHideWindow", "HideWindow", CheckedConverter(), {}});
  Bind({"chkCheckExitCode", "EnableReturnCodeCheck", CheckedConverter(), Waiting});
  Bind({"cmbComparator", "ReturnCodeComparator", OrdinalIndexConverter(), Checking});
  Bind({"edtValue", "ReturnCodeToCheck", NumberTextConverter(0, std::numeric_limits<uint32_t>::max()), Checking});
  Bind({"cmbCodePage", "OutputCodePage", CodePageConverter(*this), {}});
}

void TRunProgramFrame::UpdateActions() {
  TPageModel::UpdateActions();
  // Follows the list's current item, so the number edit appears as soon as Custom is chosen.
  Control("edtCodePage").Visible = Control("cmbCodePage").ItemIndex == kCodePageCustom;
}

void TRunProgramFrame::BrowseProgram() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtProgram").Text, 0, 0, kOpenOptionFileMustExist,
                                        "", "Select Program File", kProgramFilter, chosen)) {
    Control("edtProgram").Text = chosen;
  }
}

void TRunProgramFrame::BrowseStartDirectory() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtStartDir").Text,
                                             "Select Start Directory", chosen)) {
    Control("edtStartDir").Text = chosen;
  }
}

}  // namespace quillon
