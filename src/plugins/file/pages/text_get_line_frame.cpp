/*
 * Ties the source, the item and the separator to the action's properties, and hides the two inputs
 * that matter for one list entry only. The source radios decide which input applies through
 * conditions in the bindings, while the index and the custom character are shown or hidden in
 * UpdateActions. Hiding does not touch a binding, so a hidden box still belongs to its property.
 */
#include "plugins/file/pages/text_get_line_frame.h"

#include "core/actions/property_pages.h"
#include "core/base/reflection/property_info.h"
#include "core/base/unicode.h"
#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

namespace {

bool LineFromFile(const TPageModel& page) { return page.Control("rbFile").Checked; }

// One UTF-16 character shown as text; anything but one character is refused.
TPageConverter SeparatorCharConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Text.clear();
            // A zero property shows as an empty box instead of a NUL character in the text; 124
            // shows as "|".
            if (const auto unit = char32_t(property.GetOrd(action))) AppendUtf8(control.Text, unit);
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            const std::u16string units = Utf8ToUtf16(control.Text);
            // The count is in UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one unit and
            // passes. An empty box, "ab" or an emoji that needs a surrogate pair is refused before
            // the property is touched.
            if (units.size() != 1) throw EKWException("The custom separator must be one character");
            property.SetOrd(action, units.front());
          }};
}

}  // namespace

TKWTextGetLineFrame::TKWTextGetLineFrame() : TPageModel("Get Line Options") {
  AddControl("rbFile", CaptionState("File"));
  AddControl("rbTextList", CaptionState("Text list"));
  AddControl("edtFileName");
  AddControl("memSourceText");
  AddControl("chkExpandVars", CaptionState("Expand variables"));
  AddControl("lblItem", CaptionState("Item to get :"));
  AddControl("cmbLineToGet", ItemsState({"First", "Index", "Last"}));
  AddControl("spnLineIndex");
  AddControl("lblSeparator", CaptionState("Seperator :"));
  AddControl("cmbSeparator", ItemsState({"CRLF", "CR", "LF", "Tab", "Custom"}));
  AddControl("edtCustomSeparator");
  AddControl("cmbOutVariable");

  Bind({"rbFile", "UseFile", RadioPairConverter(*this, "rbTextList"), {}});
  Bind({"edtFileName", "FileName", TextConverter(), LineFromFile});
  Bind({"memSourceText", "SourceText", TextConverter(), [](const TPageModel& page) { return !LineFromFile(page); }});
  Bind({"chkExpandVars", "ExpandVars", CheckedConverter(), {}});
  Bind({"cmbLineToGet", "LineToGet", OrdinalIndexConverter(), {}});
  Bind({"spnLineIndex", "LineIndex", NumberTextConverter(0, 100), {}});
  Bind({"cmbSeparator", "LineSepType", OrdinalIndexConverter(), {}});
  Bind({"edtCustomSeparator", "CustomLineSepChar", SeparatorCharConverter(), {}});
  Bind({"cmbOutVariable", "OutVariable", VariableListConverter(true, true), {}});
}

void TKWTextGetLineFrame::UpdateActions() {
  // The base call comes first, so the visibility set here is applied last.
  TPageModel::UpdateActions();
  // The constants are places in the item lists given in the constructor, 1 for "Index" and 4 for
  // "Custom", so changing those lists means changing the constants.
  Control("spnLineIndex").Visible = Control("cmbLineToGet").ItemIndex == kIndexItem;
  Control("edtCustomSeparator").Visible = Control("cmbSeparator").ItemIndex == kCustomSeparatorItem;
}

}  // namespace quillon
