/*
 * Holds what an action list depends on and moves it to and from project files. Plain settings are
 * saved as properties, while parameter values and the dependencies themselves travel as child
 * objects: GetChildren hands them out and AddChildObject takes them back. A dependency names its
 * list by TargetID and does not look it up. Its value list object is made once, in the
 * constructor, and refilled from then on.
 */
#include "core/project/target_dependency.h"

#include <algorithm>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/target_param_values.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TTargetDependency) {
  c.SerializeAs("target.dependency");
  c.Property("TargetID", &TTargetDependency::GetTargetID, &TTargetDependency::SetTargetID);
  c.Property("Enabled", &TTargetDependency::GetEnabled, &TTargetDependency::SetEnabled);
  c.Property("ResetDependencyChain", &TTargetDependency::GetResetDependencyChain,
             &TTargetDependency::SetResetDependencyChain);
}

TTargetDependency::TTargetDependency() : params_(std::make_shared<TTargetParamValueList>()) {}

// Runs the default constructor first so that params_ exists before Apply fills it. Null params
// leave it empty.
TTargetDependency::TTargetDependency(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                                     bool resetDependencyChain, bool enabled)
    : TTargetDependency() {
  targetID_ = targetID;
  resetDependencyChain_ = resetDependencyChain;
  enabled_ = enabled;
  if (params) params_->Apply(params);
}

// Refills the list instead of replacing the pointer, so a holder of the list from GetParams sees
// the new values. Null just empties it.
void TTargetDependency::SetParams(const std::shared_ptr<ITargetParamValueList>& value) {
  params_->Clear();
  if (value) params_->Apply(value);
}

std::shared_ptr<ITargetDependency> TTargetDependency::Clone() const {
  return std::make_shared<TTargetDependency>(targetID_, params_, resetDependencyChain_, enabled_);
}

void TTargetDependency::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const auto& value : params_->ToList()) {
    // A value that is not serializable is left out of the file.
    if (auto child = std::dynamic_pointer_cast<ISerializable>(value)) proc(child);
  }
}

void TTargetDependency::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  if (auto value = std::dynamic_pointer_cast<ITargetParamValue>(child)) params_->Add(value);
}

// ---- TTargetDependencies.

QUILLON_IMPLEMENT_CLASS(TTargetDependencies) { c.SerializeAs("target.dependencies"); }

std::shared_ptr<ITargetDependency> TTargetDependencies::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

void TTargetDependencies::SetItem(int index, const std::shared_ptr<ITargetDependency>& value) {
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  items_[static_cast<std::size_t>(index)] = value;
}

void TTargetDependencies::Assign(const std::shared_ptr<ITargetDependencies>& value) {
  // If the source were this same object, the clear below would lose its items before they were
  // copied.
  if (value.get() == static_cast<ITargetDependencies*>(this)) return;
  items_.clear();
  if (!value) return;
  for (const auto& item : value->GetItems()) {
    // The item objects are shared with the source, and one that occurs twice is taken once: A, B,
    // A gives A, B. Two different objects with the same TargetID both stay.
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
}

// Gives the first match regardless of letter case, or -1.
int TTargetDependencies::IndexOf(std::string_view targetID) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (SameText(items_[i]->GetTargetID(), targetID)) return static_cast<int>(i);
  }
  return -1;
}

// Goes by the object, not by its TargetID. One that is not in the list is ignored.
void TTargetDependencies::Delete(const std::shared_ptr<ITargetDependency>& value) {
  auto found = std::find(items_.begin(), items_.end(), value);
  if (found != items_.end()) items_.erase(found);
}

void TTargetDependencies::Add(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                              bool resetDependencyChain, bool enabled) {
  items_.push_back(std::make_shared<TTargetDependency>(targetID, params, resetDependencyChain, enabled));
}

std::shared_ptr<ITargetDependencies> TTargetDependencies::Clone() const {
  auto copy = std::make_shared<TTargetDependencies>();
  // Each item is cloned, unlike in Assign, so setting a flag in the copy leaves this list's item
  // as it was.
  for (const auto& item : items_) copy->items_.push_back(item->Clone());
  return copy;
}

void TTargetDependencies::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const auto& item : items_) proc(item);
}

void TTargetDependencies::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  if (auto item = std::dynamic_pointer_cast<ITargetDependency>(child)) items_.push_back(item);
}

void RegisterTargetDependencyTypes() {
  TSerializationRegistry::RegisterClass<TTargetDependencies>();
  TSerializationRegistry::RegisterClass<TTargetDependency>();
}

}  // namespace quillon
