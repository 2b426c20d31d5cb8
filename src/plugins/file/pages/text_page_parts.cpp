/*
 * Supplies the converters that the pages' bindings are built from, as pairs of functions: the
 * first carries a property into the control, the second carries the control back. The radio
 * converters also reach sibling controls by name through a captured page reference, so they must
 * not outlive that page. The browse helper stands apart from the bindings and changes just the
 * edit, which reaches the action when the binding is next written.
 */
#include "plugins/file/pages/text_page_parts.h"

#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/design/ui_functions.h"
#include "core/options/option_string_expand.h"
#include "forms/pages/control_state.h"
#include "forms/pages/page_model.h"
#include "plugins/file/text/text_lines.h"

namespace quillon {

namespace {

std::vector<std::string> VariableNamesOf(const TObject& action, bool updatableOnly) {
  auto* expander = dynamic_cast<IStringExpand*>(const_cast<TObject*>(&action));
  std::vector<std::string> names;
  // An action that cannot expand strings has no variables to offer, and the combo box still shows
  // the stored name.
  if (!expander) return names;
  TStringList list;
  // The empty type set puts no limit on the variables' type.
  expander->GetVariablesList(list, updatableOnly, TVariableScopes{}, false, TVariableTypes{});
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

}  // namespace

TPageConverter VariableListConverter(bool withEmpty, bool updatableOnly) {
  return {[withEmpty, updatableOnly](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Items = VariableNamesOf(action, updatableOnly);
            if (withEmpty) control.Items.insert(control.Items.begin(), std::string());
            control.Text = property.GetStr(action);
            // A name that is not in the list leaves the index at -1 while the text stays, and
            // writing stores the text, so loading and saving the page does not lose it. With
            // withEmpty set, an empty property matches the entry at index 0.
            control.ItemIndex = -1;
            for (std::size_t i = 0; i < control.Items.size(); ++i) {
              if (SameText(control.Items[i], control.Text)) control.ItemIndex = int(i);
            }
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetStr(action, control.Text);
          }};
}

TPageConverter RadioPairConverter(TPageModel& page, std::string whenFalse) {
  return {[&page, whenFalse](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = property.GetOrd(action) != 0;
            // The second radio is set here because its own binding, if it has one, carries no
            // property. Writing looks at the bound radio alone.
            page.Control(whenFalse).Checked = !control.Checked;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetOrd(action, control.Checked ? 1 : 0);
          }};
}

TPageConverter RadioGroupConverter(TPageModel& page, std::vector<std::string> radios) {
  return {[&page, radios](const TObject& action, const TPropertyInfo& property, TControlState&) {
            const int64_t ordinal = property.GetOrd(action);
            // Ordinal 2 checks the third radio and clears the others. An ordinal outside the list
            // clears them all, and writing then leaves the property as it was, since no radio is
            // checked.
            for (std::size_t i = 0; i < radios.size(); ++i) page.Control(radios[i]).Checked = int64_t(i) == ordinal;
          },
          [&page, radios](TObject& action, const TPropertyInfo& property, const TControlState&) {
            for (std::size_t i = 0; i < radios.size(); ++i) {
              if (page.Control(radios[i]).Checked) property.SetOrd(action, int64_t(i));
            }
          }};
}

TPageConverter MemoLinesConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Text = property.GetStr(action);
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            std::string text;
            for (const std::string_view line : SplitTextLines(control.Text)) {
              text += line;
              // The break follows the last line as well: the lines a and b are stored as a, break,
              // b, break.
              text += '\n';
            }
            property.SetStr(action, text);
          }};
}

bool BrowseIntoEdit(const std::shared_ptr<IInterface>& action, TControlState& edit, const std::string& title,
                    const std::string& filter, const std::string& defaultExt) {
  // The choice lands in its own string first, so that a cancelled dialog leaves the edit as it
  // was.
  std::string chosen;
  if (!TUIFunctions::ActionBrowseForFile(action, edit.Text, 0, 0, 0, defaultExt, title, filter, chosen)) return false;
  edit.Text = chosen;
  return true;
}

}  // namespace quillon
