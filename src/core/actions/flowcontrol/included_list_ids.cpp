#include "core/actions/flowcontrol/included_list_ids.h"

#include <functional>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_dependency_interface.h"
#include "core/contracts/target_interface.h"

namespace quillon {

namespace {

void Walk(const std::shared_ptr<ISerializable>& object,
          const std::function<void(const std::shared_ptr<ISerializable>&)>& visit) {
  visit(object);
  object->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    if (child) Walk(child, visit);
  });
}

std::string Mapped(const NameMap<std::string>& ids, const std::string& id) {
  auto found = ids.find(id);
  return found == ids.end() ? std::string() : found->second;
}

template <class Visit>
void ForEachList(IKWProject& project, Visit visit) {
  auto lists = project.GetActionLists();
  for (int32_t i = 0; lists && i < lists->GetCount(); ++i) {
    if (auto list = lists->GetListByIndex(i)) visit(*list);
  }
}

}  // namespace

void TIncludedListIDs::Fixup(const std::shared_ptr<IKWProject>& project, const std::string& parentInstanceID,
                             int32_t runInstance) {
  if (!project || project_) return;
  project_ = project;
  ForEachList(*project, [&](ITarget& list) {
    list.SetParentInstanceID(parentInstanceID);
    list.SetIsIncluded(true);
    list.SetRunInstance(runInstance);
    if (auto root = list.GetRootAction()) root->ResetID();
    list.Reset();
    const std::string oldID = list.GetTargetID();
    const std::string oldObjectID = list.GetID();
    list.GenerateNewID();
    newToOld_.emplace(list.GetTargetID(), oldID);
    oldToNew_.emplace(oldID, list.GetTargetID());
    oldObjectIDs_.emplace(list.GetTargetID(), oldObjectID);
  });
  project->GetActionLists()->FixUpIds();
  Remap(oldToNew_);
}

void TIncludedListIDs::Restore() {
  if (!project_) return;
  ForEachList(*project_, [&](ITarget& list) {
    list.SetIsIncluded(false);
    if (auto root = list.GetRootAction()) root->RestoreID();
    const std::string newID = list.GetTargetID();
    auto old = newToOld_.find(newID);
    if (old == newToOld_.end()) return;
    list.SetID(oldObjectIDs_[newID]);
    list.SetTargetID(old->second);
  });
  project_->GetActionLists()->FixUpIds();
  Remap(newToOld_);
  project_.reset();
  newToOld_.clear();
  oldToNew_.clear();
  oldObjectIDs_.clear();
}

void TIncludedListIDs::Remap(const NameMap<std::string>& ids) const {
  ForEachList(*project_, [&](ITarget& list) {
    auto dependencies = list.GetDependencies();
    for (int i = 0; dependencies && i < dependencies->GetCount(); ++i) {
      auto dependency = dependencies->GetItem(i);
      dependency->SetTargetID(Mapped(ids, dependency->GetTargetID()));
    }
    if (auto root = list.GetRootAction()) {
      Walk(root, [&](const std::shared_ptr<ISerializable>& object) {
        auto referrer = std::dynamic_pointer_cast<IKWActionListReferrer>(object);
        if (referrer) referrer->SetReferencedActionListID(Mapped(ids, referrer->GetReferencedActionListID()));
      });
    }
  });
}

}  // namespace quillon
