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

// "Default_" unless another list has that name already: then the first free "Default_N".
std::string FreeOldDefaultName(const ITargetCollection& lists) {
  std::string name = "Default_";
  for (int n = 1; lists.GetListByName(name); ++n) name = "Default_" + std::to_string(n);
  return name;
}

}  // namespace

// The lists keep their order and their main flags but for Main's: the run starts at the list
// named "Default" wherever it stands (GetStartActionList), so an upgraded project need not hold
// it first. A save writes the lists in this order, and reading that file puts "Default" first
// again, as every reader of the current formats does.
std::shared_ptr<IKWProject> UpgradeTo8(const std::shared_ptr<IKWProject>& project) {
  if (!project) return project;
  auto lists = project->GetActionLists();
  auto main = lists ? lists->GetListByName("Main") : nullptr;
  // Without "Main" there is nothing to wrap: the project reads as it stands.
  if (!main) return project;

  if (auto old = lists->GetListByName("Default")) old->SetListName(FreeOldDefaultName(*lists));
  main->SetIsMain(false);
  auto onFailure = lists->GetListByName("OnFailure");
  if (!onFailure || !AsAction(onFailure->GetRootAction()).GetHasChildActions()) {
    if (onFailure) lists->RemoveActionList(onFailure);
    main->SetListName("Default");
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
