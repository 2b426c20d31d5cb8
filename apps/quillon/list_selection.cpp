#include "quillon/list_selection.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"

namespace quillon {

std::optional<std::vector<std::string>> ListIDsByName(IKWProject& project, const std::vector<std::string>& names,
                                                      std::string& unknown) {
  std::vector<std::string> ids;
  auto lists = project.GetActionLists();
  for (const std::string& name : names) {
    auto list = lists ? lists->GetListByName(name) : nullptr;
    if (!list) {
      unknown = name;
      return std::nullopt;
    }
    ids.push_back(list->GetTargetID());
  }
  return ids;
}

bool AnyListHasActions(IKWProject& project, const std::vector<std::string>& listIDs) {
  auto lists = project.GetActionLists();
  for (const std::string& id : listIDs) {
    auto list = lists ? lists->GetListByTargetID(id) : nullptr;
    if (list && list->HasActions()) return true;
  }
  return false;
}

void PrintActionLists(IKWProject& project, std::ostream& out) {
  auto lists = project.GetActionLists();
  for (int32_t i = 0; lists && i < lists->GetCount(); ++i) {
    auto list = lists->GetListByIndex(i);
    if (!list) continue;
    out << list->GetListName();
    // A root action without a description of its own would show its type's name.
    auto root = list->GetRootAction();
    TKWAction* base = root ? root->BaseAction() : nullptr;
    if (base && base->CheckForCustomDescription()) out << '\t' << base->GetDescription();
    out << '\n';
  }
}

}  // namespace quillon
