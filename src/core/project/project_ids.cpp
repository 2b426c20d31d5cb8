// TKWProject::ValidateProjectIDs: duplicated action-list and object IDs get new ones, and
// what referred to a renamed action list follows it.
#include <unordered_set>

#include "core/actions/action_interfaces.h"
#include "core/base/names.h"
#include "core/contracts/target_dependency_interface.h"
#include "core/contracts/target_interface.h"
#include "core/project/project.h"

namespace quillon {

namespace {

// Visits obj and every object below it, parent before children.
void Walk(const std::shared_ptr<ISerializable>& object, const std::function<void(const std::shared_ptr<ISerializable>&)>& visit) {
  visit(object);
  object->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    if (child) Walk(child, visit);
  });
}

std::string RepairMessage(std::string_view what, const std::string& oldID, const std::string& newID) {
  return "Duplicate " + std::string(what) + " id [" + oldID + "] found. Updated to [" + newID + "] so that it is unique.";
}

}  // namespace

std::vector<std::string> TKWProject::ValidateProjectIDs() {
  Bind();
  std::vector<std::string> messages;
  // Old action-list ID (compared without case) -> the first new ID given for it.
  NameMap<std::string> renamed;
  std::unordered_set<std::string> listIDs;
  for (int i = 0; i < FActionLists->GetCount(); ++i) {
    auto list = FActionLists->GetListByIndex(i);
    if (listIDs.contains(list->GetTargetID())) {
      const std::string oldID = list->GetTargetID();
      list->GenerateNewID();
      renamed.emplace(oldID, list->GetTargetID());
      messages.push_back(RepairMessage("target", oldID, list->GetTargetID()));
    }
    listIDs.insert(list->GetTargetID());
  }

  if (!renamed.empty()) {
    FActionLists->FixUpIds();
    for (int i = 0; i < FActionLists->GetCount(); ++i) {
      auto list = FActionLists->GetListByIndex(i);
      auto dependencies = list->GetDependencies();
      for (int d = 0; dependencies && d < dependencies->GetCount(); ++d) {
        auto dependency = dependencies->GetItem(d);
        auto found = renamed.find(dependency->GetTargetID());
        if (found != renamed.end()) dependency->SetTargetID(found->second);
      }
      Walk(list->GetRootAction(), [&](const std::shared_ptr<ISerializable>& object) {
        auto referrer = std::dynamic_pointer_cast<IKWActionListReferrer>(object);
        if (!referrer) return;
        auto found = renamed.find(referrer->GetReferencedActionListID());
        if (found != renamed.end()) referrer->SetReferencedActionListID(found->second);
      });
    }
  }

  std::unordered_set<std::string> objectIDs{GetObjectID()};
  GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    Walk(child, [&](const std::shared_ptr<ISerializable>& object) {
      if (objectIDs.contains(object->GetObjectID())) {
        const std::string oldID = object->GetObjectID();
        object->ResetID();  // an action renews its whole subtree and keeps the old ID as original
        messages.push_back(RepairMessage("action", oldID, object->GetObjectID()));
      }
      objectIDs.insert(object->GetObjectID());
    });
  });
  return messages;
}

}  // namespace quillon
