/*
 * Builds two pages from bindings: each constructor adds its controls and ties them to action
 * properties by name, and the base page model moves the values both ways. The first page also
 * fills its variable list from the action before that transfer.
 */
#include "plugins/file/pages/list_iterator_frame.h"

#include "core/design/file_dialogs.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

TListIteratorFrame::TListIteratorFrame() : TPageModel("Details") {
  AddControl("memItems");
  AddControl("cmbVariable");
  AddControl("chkSkipBlank", CaptionState("Skip blank entries"));
  AddControl("btnVariables");
  Bind({"memItems", "ListOfItems", MemoConverter(), {}});
  Bind({"cmbVariable", "KWVariable", TextConverter(), {}});
  Bind({"chkSkipBlank", "SkipBlankLines", CheckedConverter(), {}});
}

void TListIteratorFrame::ReadActionData(IKWAction& action) {
  // The choices go in first, so the list is already filled when the base class reads KWVariable
  // into cmbVariable.
  Control("cmbVariable").Items = ActionVariableNames(action);
  TPageModel::ReadActionData(action);
}

void TListIteratorFrame::ShowVariables() { ShowVariableEditor(); }

TListIteratorSeparatorFrame::TListIteratorSeparatorFrame() : TPageModel("List Separator") {
  AddControl("rbCRLF", CaptionState("Newline (CRLF)"));
  AddControl("rbTab", CaptionState("Tab"));
  AddControl("rbCustom", CaptionState("Custom separator:"));
  AddControl("edtSeparator");
  // The order of the names is the order of the stored ordinals: 0 checks rbCRLF, 1 rbTab, 2
  // rbCustom. The binding sits on the first button but drives all three.
  Bind({"rbCRLF", "ListSeparator", RadioButtonsConverter(*this, {"rbCRLF", "rbTab", "rbCustom"}), {}});
  Bind({"edtSeparator", "SeparatorChar", TextConverter(),
        [](const TPageModel& page) { return page.Control("rbCustom").Checked; }});
}

}  // namespace quillon
