#include "quillon/action_place.h"

#include <functional>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"

namespace quillon {

namespace {

// The 1-based number of wanted among the actions below root, depth first; 0 when absent.
int32_t NumberBelow(const std::shared_ptr<IKWAction>& root, const IKWAction* wanted) {
  int32_t counted = 0;
  std::function<bool(const TKWAction&)> walk = [&](const TKWAction& parent) {
    for (int32_t i = 0; i < parent.GetChildActionCount(); ++i) {
      auto child = parent.GetChildAction(i);
      if (!child) continue;
      ++counted;
      if (child.get() == wanted) return true;
      if (const TKWAction* base = child->BaseAction(); base && walk(*base)) return true;
    }
    return false;
  };
  const TKWAction* base = root ? root->BaseAction() : nullptr;
  return base && walk(*base) ? counted : 0;
}

}  // namespace

std::string ActionPlace(IKWProject& project, const std::string& actionID) {
  if (actionID.empty()) return {};
  auto lists = project.GetActionLists();
  for (int32_t i = 0; lists && i < lists->GetCount(); ++i) {
    auto list = lists->GetListByIndex(i);
    if (!list) continue;
    auto action = list->FindActionByID(actionID);
    if (!action) action = list->FindActionByOriginalID(actionID);
    if (!action) continue;
    const int32_t number = NumberBelow(list->GetRootAction(), action.get());
    if (number == 0) continue;
    return "action list \"" + list->GetListName() + "\", action " + std::to_string(number);
  }
  return {};
}

}  // namespace quillon
