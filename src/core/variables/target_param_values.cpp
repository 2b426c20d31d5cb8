/*
 * Keeps an ordered list of parameter values, each a name, a value text and an optional output
 * variable name, and connects both to the serializer. Items are shared pointers, so lists that
 * exchange items through Add, ToList or Apply see each other's later edits to an item, though not
 * each other's additions or removals. GetChildren hands the items to the serializer's callback,
 * and AddChildObject appends them again in the order they arrive.
 */
#include "core/variables/target_param_values.h"

#include <algorithm>

#include "core/base/format.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TTargetParamValue) {
  c.Property("VariableName", &TTargetParamValue::GetVariableName, &TTargetParamValue::SetVariableName);
  c.Property("Value", &TTargetParamValue::GetValue, &TTargetParamValue::SetValue);
  c.Property("OutVariableName", &TTargetParamValue::GetOutVariableName, &TTargetParamValue::SetOutVariableName);
}

QUILLON_IMPLEMENT_CLASS(TTargetParamValueList) {}

TTargetParamValueList::~TTargetParamValueList() { FList.clear(); }

int TTargetParamValueList::GetCount() const { return static_cast<int>(FList.size()); }

std::shared_ptr<ITargetParamValue> TTargetParamValueList::GetParameterValueItem(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FList[static_cast<std::size_t>(index)];
}

// Does not look for an existing entry: adding "A" twice gives two items, and IndexOfName then
// finds the first.
void TTargetParamValueList::AddParamValue(const std::string& name, const std::string& value) {
  auto item = std::make_shared<TTargetParamValue>();
  item->SetVariableName(name);
  item->SetValue(value);
  FList.push_back(std::move(item));
}

void TTargetParamValueList::Add(const std::shared_ptr<ITargetParamValue>& value) { FList.push_back(value); }

// Matches the pointer, not the name or contents, and drops one occurrence; an item that is not in
// the list is ignored.
void TTargetParamValueList::Remove(const std::shared_ptr<ITargetParamValue>& value) {
  auto found = std::find(FList.begin(), FList.end(), value);
  if (found != FList.end()) FList.erase(found);
}

int TTargetParamValueList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < FList.size(); ++i) {
    if (FList[i]->GetVariableName() == name) return static_cast<int>(i);
  }
  return -1;
}

void TTargetParamValueList::Clear() { FList.clear(); }

TTargetParamValues TTargetParamValueList::ToList() const { return FList; }

void TTargetParamValueList::Apply(const std::shared_ptr<ITargetParamValueList>& source) {
  // Read first: applying a list to itself keeps its items.
  TTargetParamValues items = source ? source->ToList() : TTargetParamValues{};
  // A null source leaves an empty list.
  FList = std::move(items);
}

void TTargetParamValueList::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const auto& item : FList) {
    // An item that does not implement ISerializable is passed over.
    if (auto child = std::dynamic_pointer_cast<ISerializable>(item)) proc(child);
  }
}

void TTargetParamValueList::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  // Other kinds of child are left to the base call above.
  if (auto item = std::dynamic_pointer_cast<ITargetParamValue>(child)) FList.push_back(std::move(item));
}

void RegisterTargetParamValueTypes() {
  TSerializationRegistry::RegisterClass<TTargetParamValue>("target.argvalue");
  TSerializationRegistry::RegisterClass<TTargetParamValueList>("target.argvalues");
}

}  // namespace quillon
