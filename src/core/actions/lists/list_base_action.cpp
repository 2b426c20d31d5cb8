/*
 * Runs one operation on a project list that is chosen by name. Execute takes the list through
 * AquireList, hands it to the subclass's DoListOperation and gives it back through ReleaseList, so
 * a subclass supplies only the operation and its verb. Descriptions and message texts go through
 * GetList instead, which looks the object up without acquiring it.
 */
#include "core/actions/lists/list_base_action.h"

#include "core/base/reflection/class_builder.h"
#include "core/contracts/project_interface.h"
#include "core/serialization/project_object_list.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TListBaseAction) {
  c.Property("ListName", &TListBaseAction::GetListName, &TListBaseAction::SetListName);
}

std::shared_ptr<IKWList> TListBaseAction::GetList() {
  if (FListName.empty()) return nullptr;
  auto service = GetProjectObjectService();
  if (!service) return nullptr;
  return std::dynamic_pointer_cast<IKWList>(
      service->GetRegisteredObject(FListName, std::string(kListObjectCategory)));
}

std::string TListBaseAction::GetListTypeText() {
  auto list = GetList();
  if (!list) return "List";
  return list->GetListType() == ltStack ? "Stack" : "Queue";
}

std::string TListBaseAction::GetFormattedDescription() {
  if (!GetList()) return InternalGetActionName();
  return GetActionVerb() + " " + GetListTypeText() + " [" + FListName + "]";
}

std::shared_ptr<IKWList> TListBaseAction::AquireList() {
  // Read before the acquire so that both messages below can name the kind; with an empty name it
  // is "List", giving "List name is not set".
  const std::string kind = GetListTypeText();
  if (FListName.empty()) {
    SendMessage(kind + " name is not set", TStatusTag::Error);
    return nullptr;
  }
  auto service = GetProjectObjectService();
  auto object = service ? service->AquireProjectObject(FListName, std::string(kListObjectCategory)) : nullptr;
  auto list = std::dynamic_pointer_cast<IKWList>(object);
  // Null covers three cases: no service, no object under the name, or an object that is not a
  // list.
  if (!list) {
    // Hand back whatever of another kind answered the name.
    if (object) service->ReleaseObject(object);
    SendMessage(kind + " object not found: " + FListName, TStatusTag::Error);
  }
  return list;
}

void TListBaseAction::ReleaseList(const std::shared_ptr<IKWList>& list) {
  if (!list) return;
  // A failed release is logged and goes no further, so the result Execute already holds still
  // stands.
  try {
    if (auto service = GetProjectObjectService()) service->ReleaseObject(list);
  } catch (const std::exception& e) {
    LogFailure(GetListTypeText() + " operation failed:", e);
  }
}

void TListBaseAction::LogFailure(const std::string& error, const std::exception& e) {
  SendMessage(error, TStatusTag::Error);
  SendMessage(e.what(), TStatusTag::Error);
}

bool TListBaseAction::Execute() {
  auto list = AquireList();
  if (!list) return false;
  bool result = false;
  try {
    result = DoListOperation(*list);
  } catch (const std::exception& e) {
    LogFailure(GetListTypeText() + " operation failed:", e);
    result = false;
  }
  // Reached after a failed operation too, because the handler above turns the exception into a
  // false result.
  ReleaseList(list);
  return result;
}

}  // namespace quillon
