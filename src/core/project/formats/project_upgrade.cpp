#include "core/project/formats/project_upgrade.h"

#include <string>
#include <string_view>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_info.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

TKWAction& AsAction(const std::shared_ptr<IKWAction>& action) {
  auto* node = dynamic_cast<TKWAction*>(action.get());
  if (!node) throw Exception("The action list has no root action to upgrade");
  return *node;
}

// A new action of the type stored under serializeName, as a reader makes it, below parent.
// The upgrade names its types only so: it needs no unit of theirs.
std::shared_ptr<IKWAction> AddAction(std::string_view serializeName, const std::shared_ptr<IKWAction>& parent,
                                     const std::shared_ptr<IKWProject>& project) {
  const TClassInfo* cls = TSerializationRegistry::FindClass(serializeName);
  std::shared_ptr<TSerializableObject> made;
  if (cls) made = TSerializableObject::CreateForReading(*cls, parent, cls->Name());
  auto action = std::dynamic_pointer_cast<IKWAction>(made);
  if (!action)
    throw Exception("Cannot upgrade the project: the action type \"" + std::string(serializeName) +
                    "\" is not registered");
  action->SetRootObject(std::dynamic_pointer_cast<ISerializable>(project));
  action->Loaded();
  parent->AddChildObject(action);
  return action;
}

std::shared_ptr<IKWAction> AddRunActionList(const std::shared_ptr<IKWAction>& parent, const ITarget& list,
                                            const std::shared_ptr<IKWProject>& project) {
  auto run = AddAction("action.target.execute", parent, project);
  TKWAction& action = AsAction(run);
  const TPropertyInfo* property = action.ClassType().FindProperty("ActionListID");
  if (!property) throw Exception("Cannot upgrade the project: Run Action List has no ActionListID");
  SetPropAsString(action, property, list.GetTargetID());
  return run;
}

// The start list becomes the first list, as a reader places it.
void MakeStartList(ITargetCollection& lists, const std::shared_ptr<ITarget>& list) {
  list->SetListName("Default");
  list->SetIsMain(true);
  lists.RemoveActionList(list);
  lists.Insert(list, 0);
}

}  // namespace

std::shared_ptr<IKWProject> UpgradeTo8(const std::shared_ptr<IKWProject>& project) {
  if (!project) return project;
  auto lists = project->GetActionLists();
  auto main = lists ? lists->GetListByName("Main") : nullptr;
  if (!main) return project;

  if (auto old = lists->GetListByName("Default")) {
    old->SetListName("Default_");
    old->SetIsMain(false);
  }
  main->SetIsMain(false);
  auto onFailure = lists->GetListByName("OnFailure");
  if (!onFailure || !AsAction(onFailure->GetRootAction()).GetHasChildActions()) {
    if (onFailure) lists->RemoveActionList(onFailure);
    MakeStartList(*lists, main);
    return project;
  }

  auto start = TCoreIoC::Resolve<ITarget>();
  start->SetIsMain(true);
  start->SetListName("Default");
  lists->Insert(start, 0);
  const auto root = start->GetRootAction();
  auto tryAction = AddAction("action.try", root, project);
  AddRunActionList(tryAction, *main, project);
  auto catchAction = AddAction("action.catch", root, project);
  auto runOnFailure = AddRunActionList(catchAction, *onFailure, project);
  if (!AsAction(onFailure->GetRootAction()).GetFirstExcutableChildAction()) AsAction(runOnFailure).SetEnabled(false);
  AddAction("action.build.stop", catchAction, project);
  AddAction("action.end", root, project);
  return project;
}

}  // namespace quillon
