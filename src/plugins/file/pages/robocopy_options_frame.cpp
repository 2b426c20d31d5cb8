/*
 * Carries the robocopy path between the options object and the page's text edit, with a browse
 * button as another way to fill that edit. Browsing changes only the page; the options change when
 * WriteOptions runs.
 */
#include "plugins/file/pages/robocopy_options_frame.h"

#include "core/design/ui_functions.h"
#include "plugins/file/tools/robocopy_options.h"

namespace quillon {

TRobocopyOptionsFrame::TRobocopyOptionsFrame()
    : Heading(CaptionState("Robocopy location")),
      Note(CaptionState("Robocopy is included in the Microsoft\u00ae Windows\u00ae Resource Kit.")) {}

void TRobocopyOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  // An options object of another kind fails the cast and leaves the edit untouched.
  if (auto* robocopy = dynamic_cast<IKWRobocopyOptions*>(&option)) RobocopyLocation.Text = robocopy->GetRobocopyPath();
}

void TRobocopyOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  if (auto* robocopy = dynamic_cast<IKWRobocopyOptions*>(&option)) robocopy->SetRobocopyPath(RobocopyLocation.Text);
}

void TRobocopyOptionsFrame::BrowseLocation() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(nullptr, RobocopyLocation.Text, 0, 0, 0, "", "Select File",
                                        "Robocopy.exe|Robocopy.exe", chosen)) {
    RobocopyLocation.Text = chosen;
  }
}

}  // namespace quillon
