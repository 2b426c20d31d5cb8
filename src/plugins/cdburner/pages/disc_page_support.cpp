/*
 * Supplies the alias list and the converters that the disc pages plug into their bindings. A
 * converter is a pair of functions, one moving a property into a control and one moving it back,
 * so the pages need no code per control. The burner converter relies on the page having filled
 * Items first.
 */
#include "plugins/cdburner/pages/disc_page_support.h"

#include <memory>
#include <utility>

#include "core/base/names.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "plugins/cdburner/burner_utils.h"
#include "plugins/cdburner/cd_options.h"

namespace quillon {

std::vector<std::string> BurnerAliasItems() {
  std::vector<std::string> items;
  const std::shared_ptr<IKWCDOptions> options = cd_options::CDOptions();
  if (!options) return items;
  TStringList aliases;
  PopulateCmbWithBurnerAliases(*options, aliases);
  for (int i = 0; i < aliases.Count(); ++i) items.push_back(aliases[i]);
  return items;
}

TPageConverter BurnerComboConverter(bool firstWhenUnknown) {
  return {[firstWhenUnknown](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const std::string alias = property.GetStr(action);
            control.ItemIndex = -1;
            for (std::size_t i = 0; i < control.Items.size(); ++i) {
              if (SameText(control.Items[i], alias)) {
                control.ItemIndex = int(i);
                break;
              }
            }
            if (control.ItemIndex < 0 && firstWhenUnknown && !control.Items.empty()) control.ItemIndex = 0;
            // Text follows the selection because the write function stores Text, not the index.
            // With "Main" in the list, an action holding "main" shows "Main" and gets that
            // spelling when written.
            control.Text = control.ItemIndex < 0 ? std::string() : control.Items[std::size_t(control.ItemIndex)];
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetStr(action, control.Text);
          }};
}

TPageConverter DiscRadioPairConverter(TPageModel& page, std::string partner) {
  // The page is captured by reference and must outlive the converter; the partner is looked up by
  // name at each read, so it must have been added by then. Writing needs just the bound radio.
  return {[&page, partner](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = property.GetOrd(action) != 0;
            page.Control(partner).Checked = !control.Checked;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetOrd(action, control.Checked ? 1 : 0);
          }};
}

}  // namespace quillon
