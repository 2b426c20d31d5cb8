/*
 * Lays the page out as named controls plus a table of bindings, which tie a control to an action
 * property through a converter and may add a condition. The conditions read the controls, not the
 * action, so switching a radio or the algorithm changes what applies before anything is stored.
 * Controls are added first, as the bindings refer to them by name.
 */
#include "plugins/file/pages/sort_frame.h"

#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

namespace {

// Zero-based place of Random in the cmbSortType items. It must move with that list, or the
// direction radios follow the wrong algorithm.
constexpr int kSortRandomItem = 3;

bool SortFromFile(const TPageModel& page) { return page.Control("rbFile").Checked; }
bool SortIsOrdered(const TPageModel& page) { return page.Control("cmbSortType").ItemIndex != kSortRandomItem; }

}  // namespace

TSortFrame::TSortFrame() : TPageModel("Sort options") {
  AddControl("grpSource", CaptionState("Text to sort"));
  AddControl("rbFile", CaptionState("File"));
  AddControl("rbTextList", CaptionState("Text list"));
  AddControl("edtFileName");
  AddControl("btnBrowse", CaptionState("..."));
  AddControl("memSourceText");
  AddControl("chkExpandVars", CaptionState("Expand variables"));
  AddControl("lblSortType", CaptionState("Sort algorithm"));
  AddControl("cmbSortType", ItemsState({"Natural sort", "ASCII sort", "ASCII case sensitive sort", "Random"}));
  AddControl("rbAscending", CaptionState("Ascending"));
  AddControl("rbDescending", CaptionState("Descending"));
  AddControl("lblOutVariable", CaptionState("Output variable"));
  AddControl("cmbOutVariable");

  Bind({"rbFile", "UseFile", RadioPairConverter(*this, "rbTextList"), {}});
  Bind({"edtFileName", "FileName", TextConverter(), SortFromFile});
  // With no property and no converter the row stores nothing; it is there for its condition.
  Bind({"btnBrowse", "", {}, SortFromFile});
  Bind({"memSourceText", "SourceText", TextConverter(), [](const TPageModel& page) { return !SortFromFile(page); }});
  Bind({"chkExpandVars", "ExpandVars", CheckedConverter(), {}});
  Bind({"cmbSortType", "SortType", OrdinalIndexConverter(), {}});
  Bind({"rbAscending", "Ascending", RadioPairConverter(*this, "rbDescending"), SortIsOrdered});
  // The rbAscending row already writes the property for the pair, so this one adds just the
  // condition.
  Bind({"rbDescending", "", {}, SortIsOrdered});
  Bind({"cmbOutVariable", "OutVariable", VariableListConverter(true, true), {}});
}

void TSortFrame::BrowseFile() {
  BrowseIntoEdit(ActionInterface(), Control("edtFileName"), "Select File",
                 "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
}

}  // namespace quillon
