/*
 * Fills a combo box with an action's variable names and settles which entry is chosen once the
 * stored name is in its text.
 */
#include "plugins/file/pages/system_page_lists.h"

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"
#include "core/options/option_string_expand.h"
#include "forms/pages/control_state.h"

namespace quillon {

std::vector<std::string> TypedVariableNames(IKWAction& action, TVariableTypes types) {
  // The empty entry goes in first, so an action without IStringExpand still gives a list of one.
  std::vector<std::string> names{""};
  auto* expander = dynamic_cast<IStringExpand*>(&action);
  if (!expander) return names;
  TStringList list;
  expander->GetVariablesList(list, true, TVariableScopes{vtLocal, vtParameters, vtProject}, false, types);
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

// With the items "", A and B, the text B gives index 2; the text C gives index 0 and is replaced
// by the empty entry. An empty list gives -1 and leaves the text alone.
void SelectListedOrFirst(TControlState& list) {
  list.ItemIndex = list.Items.empty() ? -1 : 0;
  for (std::size_t i = 0; i < list.Items.size(); ++i) {
    if (list.Items[i] == list.Text) list.ItemIndex = int(i);
  }
  if (list.ItemIndex >= 0) list.Text = list.Items[std::size_t(list.ItemIndex)];
}

}  // namespace quillon
