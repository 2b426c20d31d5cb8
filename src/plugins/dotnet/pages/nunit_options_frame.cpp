/*
 * Carries the two NUnit console locations between the option object and the page's edits, and lets
 * a file dialog replace either one. An option object of another type is passed over: reading then
 * leaves the edits as they were, and writing stores nothing.
 */
#include "plugins/dotnet/pages/nunit_options_frame.h"

#include "core/design/ui_functions.h"
#include "plugins/dotnet/nunit/nunit_options.h"

namespace quillon {

namespace {

void BrowseRunner(TControlState& edit, const char* filter) {
  // The choice lands in a separate string, so the edit changes only when the call returns true.
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(nullptr, edit.Text, 0, 0, 0, "", "Select File", filter, chosen)) {
    edit.Text = chosen;
  }
}

}  // namespace

void TNUnitOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  auto* nunit = dynamic_cast<IKWNUnitOptions*>(&option);
  if (!nunit) return;
  NUnit26Location.Text = nunit->GetNUnitLocation();
  NUnit30Location.Text = nunit->GetNUnit30Location();
}

void TNUnitOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  auto* nunit = dynamic_cast<IKWNUnitOptions*>(&option);
  if (!nunit) return;
  nunit->SetNUnitLocation(NUnit26Location.Text);
  nunit->SetNUnit30Location(NUnit30Location.Text);
}

void TNUnitOptionsFrame::BrowseNUnit26() {
  BrowseRunner(NUnit26Location, "NUnit 2.6 (nunit-console.exe)|nunit-console.exe");
}

void TNUnitOptionsFrame::BrowseNUnit30() {
  BrowseRunner(NUnit30Location, "NUnit 3.0 (nunit-console.exe)|nunit3-console.exe");
}

}  // namespace quillon
