/*
 * Supplies two converters whose functions capture nothing, so neither is tied to a particular
 * page. One maps a stored name to a list position and back, the other shows a Boolean inverted.
 */
#include "plugins/file/pages/page_converters.h"

#include <algorithm>
#include <string>

#include "core/base/reflection/property_info.h"
#include "forms/pages/control_state.h"

namespace quillon {

TPageConverter FileSetNameConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const std::string name = property.GetStr(action);
            // Items must be filled before this runs. With items A, B, C a stored B gives index 1;
            // a stored X gives -1, and Text keeps it so that writing back stores X again.
            const auto it = std::find(control.Items.begin(), control.Items.end(), name);
            control.ItemIndex = it == control.Items.end() ? -1 : int(it - control.Items.begin());
            control.Text = name;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            const bool chosen = control.ItemIndex >= 0 && control.ItemIndex < int(control.Items.size());
            property.SetStr(action, chosen ? control.Items[size_t(control.ItemIndex)] : control.Text);
          }};
}

TPageConverter OppositeRadioConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = property.GetOrd(action) == 0;
          },
          {}};
}

}  // namespace quillon
