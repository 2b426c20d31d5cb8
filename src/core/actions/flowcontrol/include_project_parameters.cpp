/*
 * Implements the parameter entries and the ordered collection that holds them, together with their
 * stored form. An entry keeps its value as one string, and GetValue fills that string from the
 * older line form when it is empty. The collection shares ownership of its entries, so a change
 * made through a returned pointer shows in the collection; only Assign makes separate copies.
 */
#include "core/actions/flowcontrol/include_project_parameters.h"

#include "core/base/reflection/class_builder.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TProjectParameter) {
  c.Property("Name", &TProjectParameter::GetName, &TProjectParameter::SetName);
  c.Property("StrValue", &TProjectParameter::GetStrValue, &TProjectParameter::SetValue);
  c.Property("OutOutVariableName", &TProjectParameter::GetOutVariableName, &TProjectParameter::SetOutVariableName);
  // Binds the older line form directly to the field and never writes it; GetValue turns it into
  // the string value.
  c.Property("Value", &TProjectParameter::ValueLines).Stored(false);
}

QUILLON_IMPLEMENT_CLASS(TProjectParameterCollection) {}

// A null source leaves this entry unchanged.
void TProjectParameter::Assign(const std::shared_ptr<IProjectParameter>& source) {
  if (!source) return;
  name_ = source->GetName();
  strValue_ = source->GetValue();
  outVariableName_ = source->GetOutVariableName();
}

std::string TProjectParameter::GetValue() {
  if (strValue_.empty() && ValueLines.Count() > 0) {
    std::string text = ValueLines.Text();
    // The final line break belongs to the list's text, not to the value: "a\r\nb\r\n" becomes
    // "a\r\nb". The two-character ending is tested first, since it also ends with "\n" and would
    // otherwise leave a "\r" behind.
    if (text.ends_with("\r\n")) {
      text.resize(text.size() - 2);
    } else if (text.ends_with("\n")) {
      text.pop_back();
    }
    // Kept, so later calls return the string without converting again.
    strValue_ = text;
  }
  return strValue_;
}

std::shared_ptr<IProjectParameter> TProjectParameterCollection::GetParamByIndex(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return params_[static_cast<std::size_t>(index)];
}

void TProjectParameterCollection::SetParamByIndex(int index, const std::shared_ptr<IProjectParameter>& value) {
  if (index < 0 || index >= Count()) return;
  params_[static_cast<std::size_t>(index)] = value;
}

void TProjectParameterCollection::Add(const std::shared_ptr<IProjectParameter>& value) {
  if (value) params_.push_back(value);
}

// Does not look for an existing entry, so equal names give separate entries. The returned pointer
// lets the caller go on changing the stored one.
std::shared_ptr<IProjectParameter> TProjectParameterCollection::Add(const std::string& name, const std::string& value,
                                                                    const std::string& outVariableName) {
  auto parameter = std::make_shared<TProjectParameter>();
  parameter->SetName(name);
  parameter->SetValue(value);
  parameter->SetOutVariableName(outVariableName);
  params_.push_back(parameter);
  return parameter;
}

void TProjectParameterCollection::Assign(const std::shared_ptr<IProjectParameterCollection>& source) {
  // Copied first: assigning a collection to itself keeps its parameters.
  std::vector<std::shared_ptr<IProjectParameter>> copies;
  // A null source gives no copies, so the assignment below empties the collection.
  for (int i = 0; source && i < source->Count(); ++i) {
    auto copy = std::make_shared<TProjectParameter>();
    copy->Assign(source->GetParamByIndex(i));
    copies.push_back(copy);
  }
  params_ = std::move(copies);
}

void TProjectParameterCollection::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const auto& parameter : params_) {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(parameter)) proc(child);
  }
}

void TProjectParameterCollection::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  if (auto parameter = std::dynamic_pointer_cast<IProjectParameter>(child)) params_.push_back(parameter);
}

// These names identify the two classes in stored projects, so changing one would stop existing
// entries from being recognised.
void RegisterProjectParameterTypes() {
  TSerializationRegistry::RegisterClass<TProjectParameter>("projectparameter");
  TSerializationRegistry::RegisterClass<TProjectParameterCollection>("projectparametercollection");
}

}  // namespace quillon
