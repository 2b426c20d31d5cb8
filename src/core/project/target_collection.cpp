/*
 * Keeps each action list beside a stored copy of its TargetID and finds it by that copy, so an ID
 * changed on a list is not seen here until FixUpIds runs. PushTarget puts a run's copy into an
 * entry and sets the replaced list aside in pushed_, and PopTarget puts it back. On reading,
 * AddChildObject takes the lists one by one and notes extra start lists in laterDefaults_, and
 * Loaded renames those at the end.
 */
#include "core/project/target_collection.h"

#include <algorithm>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/project_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/project/formats/property_error_report.h"
#include "core/project/target.h"
#include "core/project/target_dependency.h"
#include "core/project/target_parameter.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TTargetCollection) {
  c.SerializeAs("targets");
  c.SerializeAsAlias("actionlists");
  c.SerializeClassAlias("TKWActionListCollection");
}

TTargetCollection::~TTargetCollection() { RemoveAll(); }

// Clear() runs on each list before the entries go, so a list still held elsewhere is cleared too.
// RemoveActionList drops its list without that call.
void TTargetCollection::RemoveAll() {
  for (const Entry& entry : entries_) {
    if (entry.target) entry.target->Clear();
  }
  entries_.clear();
}

// Compares the stored ID, not the list's current one, and gives the first match or -1.
int32_t TTargetCollection::IndexOfTargetID(const std::string& targetID) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (SameText(entries_[i].targetID, targetID)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Does nothing without a living project. With setProject false, as Insert calls it, the list gets
// its root object and the parent of its parameters, but SetProject is not called on it.
void TTargetCollection::BindToProject(const std::shared_ptr<ITarget>& target, bool setProject) const {
  auto project = Project();
  if (!project || !target) return;
  target->SetRootObject(std::dynamic_pointer_cast<ISerializable>(project));
  if (auto parameters = std::dynamic_pointer_cast<IVariableNameSpace>(target->GetParameters()))
    parameters->SetParentNamespace(project->GetVariables());
  if (setProject) target->SetProject(project);
}

// The copy must carry the TargetID of a list held here. With list L in the entry "A", pushing a
// copy with the ID "A" moves L to pushed_ under "A" and leaves the copy in the entry, at the same
// position.
void TTargetCollection::PushTarget(const std::shared_ptr<ITarget>& target) {
  const std::string targetID = target ? target->GetTargetID() : std::string();
  const int32_t index = IndexOfTargetID(targetID);
  if (index < 0) throw EAssertionFailed("PushTarget: no action list has the ID " + targetID);
  Entry& entry = entries_[static_cast<std::size_t>(index)];
  const std::string replacedID = entry.target->GetTargetID();
  // One list can be set aside per ID. A second push before the pop would lose the project's own
  // list, so it throws before anything has changed.
  if (pushed_.count(replacedID)) throw EListError("Duplicates not allowed");
  pushed_.emplace(replacedID, entry.target);
  entry.target = target;
}

void TTargetCollection::PopTarget(const std::shared_ptr<ITarget>& target) {
  const std::string targetID = target ? target->GetTargetID() : std::string();
  auto found = pushed_.find(targetID);
  if (found == pushed_.end()) throw EAssertionFailed("PopTarget: no action list was pushed with the ID " + targetID);
  // Taken out before the erase, which destroys the map's own reference.
  std::shared_ptr<ITarget> replaced = found->second;
  pushed_.erase(found);
  const int32_t index = IndexOfTargetID(targetID);
  if (index < 0) throw EAssertionFailed("PopTarget: no action list has the ID " + targetID);
  entries_[static_cast<std::size_t>(index)].target = replaced;
}

std::shared_ptr<ITarget> TTargetCollection::AddNewActionList(const std::string& name) {
  if (GetListByName(name)) throw Exception("Action List : [" + name + "] already exists");
  auto target = std::make_shared<TTarget>();
  target->SetListName(name);
  BindToProject(target, true);
  entries_.push_back(Entry{target->GetTargetID(), target});
  return target;
}

void TTargetCollection::Insert(const std::shared_ptr<ITarget>& value, int32_t index) {
  if (!value) return;
  BindToProject(value, false);
  // A position outside the list means the end: with 3 entries, 1 inserts before the second, while
  // -1 and 3 append.
  const auto position = index < 0 || index >= GetCount() ? entries_.end() : entries_.begin() + index;
  entries_.insert(position, Entry{value->GetTargetID(), value});
}

void TTargetCollection::RemoveActionList(const std::shared_ptr<ITarget>& value) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == value; });
  if (found != entries_.end()) entries_.erase(found);
}

std::shared_ptr<ITarget> TTargetCollection::GetListByIndex(int32_t index) const {
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return entries_[static_cast<std::size_t>(index)].target;
}

// Gives the first match in list order, which Loaded depends on while several lists are still named
// "Default".
std::shared_ptr<ITarget> TTargetCollection::GetListByName(const std::string& name) const {
  for (const Entry& entry : entries_) {
    if (SameText(entry.target->GetListName(), name)) return entry.target;
  }
  return nullptr;
}

std::shared_ptr<ITarget> TTargetCollection::GetListByTargetID(const std::string& targetID) const {
  const int32_t index = IndexOfTargetID(targetID);
  return index < 0 ? nullptr : entries_[static_cast<std::size_t>(index)].target;
}

void TTargetCollection::Swap(int32_t index1, int32_t index2) {
  if (index1 < 0 || index1 >= GetCount() || index2 < 0 || index2 >= GetCount())
    throw EListError("List index out of bounds");
  // Whole entries change places, so each stored ID stays with its list.
  std::swap(entries_[static_cast<std::size_t>(index1)], entries_[static_cast<std::size_t>(index2)]);
}

void TTargetCollection::Reset() {
  RemoveAll();
  // Cleared so that a start list read after this replaces the new "Default" instead of counting as
  // a second one.
  defaultRead_ = false;
  AddNewActionList("Default")->SetIsMain(true);
}

void TTargetCollection::SetProject(const std::shared_ptr<IKWProject>& value) {
  project_ = value;
  for (const Entry& entry : entries_) entry.target->SetProject(value);
}

void TTargetCollection::FixUpIds() {
  for (Entry& entry : entries_) entry.targetID = entry.target->GetTargetID();
}

// Unlike Insert, this sets the root object alone and leaves the parent namespace of the list's
// parameters as it is. A null list is ignored.
void TTargetCollection::Add(const std::shared_ptr<ITarget>& value) {
  if (!value) return;
  if (auto project = Project()) value->SetRootObject(std::dynamic_pointer_cast<ISerializable>(project));
  entries_.push_back(Entry{value->GetTargetID(), value});
}

void TTargetCollection::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const Entry& entry : entries_) {
    // A project saved while a run has pushed copies is saved with its own lists.
    auto replaced = pushed_.find(entry.target->GetTargetID());
    proc(replaced != pushed_.end() ? replaced->second : entry.target);
  }
}

void TTargetCollection::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  auto target = std::dynamic_pointer_cast<ITarget>(child);
  // A null child fails the cast as well and is reported as "nothing".
  if (!target) {
    TObject* implementation = child ? child->GetImplementation() : nullptr;
    throw Exception("Attempting to add " + std::string(implementation ? implementation->ClassName() : "nothing") +
                    " to ActionListCollection");
  }
  if (!SameText(target->GetListName(), "Default")) {
    entries_.push_back(Entry{target->GetTargetID(), target});
    return;
  }
  auto first = GetListByName("Default");
  if (first && defaultRead_) {
    // Editors and merges make files with two start lists; the later one keeps its actions
    // under a name of its own, chosen once every list is read, so that a list further on that
    // already has that name keeps it.
    entries_.push_back(Entry{target->GetTargetID(), target});
    laterDefaults_.push_back(target);
    return;
  }
  // The start list is always first and main. It takes the place of the empty one that a new
  // project is made with.
  if (first) RemoveActionList(first);
  entries_.insert(entries_.begin(), Entry{target->GetTargetID(), target});
  target->SetIsMain(true);
  defaultRead_ = true;
}

void TTargetCollection::Loaded() {
  TSerializableObject::Loaded();
  std::vector<std::shared_ptr<ITarget>> later;
  // Taking the lists out leaves laterDefaults_ empty, so another call does not rename them again.
  later.swap(laterDefaults_);
  auto first = GetListByName("Default");
  for (const auto& target : later) {
    // Each name is set before the next is sought, so no two come out alike. If the file holds
    // Default, Default_1, Default and Default, the third list becomes Default_2 and the fourth
    // Default_3.
    const std::string renamed = FreeListName("Default_");
    ReportPropertyError("Warning: the action list \"" + target->GetListName() + "\" " + target->GetTargetID() +
                        " has the name of the start list \"" + first->GetListName() + "\" " +
                        first->GetTargetID() + "; it was renamed \"" + renamed + "\".");
    target->SetListName(renamed);
  }
}

// The search ends because n lists can take at most n names, so one of the first n + 1 is free. The
// name is not reserved: it must be set before the next call.
std::string TTargetCollection::FreeListName(const std::string& prefix) const {
  for (int n = 1;; ++n) {
    std::string name = prefix + std::to_string(n);
    if (!GetListByName(name)) return name;
  }
}

void RegisterTargetTypes() {
  TSerializationRegistry::RegisterClass<TTarget>();
  TSerializationRegistry::RegisterClass<TTargetCollection>();
  TSerializationRegistry::RegisterClass<TTargetParameter>();
  TSerializationRegistry::RegisterClass<TTargetParametersCollection>();
  // The text passes through unchanged: the two type names differ, not the way their values are
  // written.
  TSerializationRegistry::RegisterTypeConversion("TKWActionListParamType", "TTargetParamType",
                                                 [](const std::string& text) { return text; });
  TCoreIoCRegister::RegisterType<ITargetCollection, TTargetCollection>(false);
  TCoreIoCRegister::RegisterType<ITarget, TTarget>(false);
}

}  // namespace quillon
