// A property set for descriptor tests: named text values in order, a text form the test sets,
// and excluded names that raise as a real set's do.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "platform/actionctx/strings_object.h"

namespace quillon::testing {

// Keeps named text values in a vector and answers a descriptor's property lookups from it,
// comparing names with SameText. The vector keeps the order in which the test gave the properties,
// and the member names come out in that order. Exclusion is looked up before the values, so an
// excluded name behaves as absent even though its value is still stored. Tests change the public
// fields between calls, and the next call sees the change.
class FakePropertySet : public IPropertySet {
 public:
  FakePropertySet(std::string name, std::vector<std::pair<std::string, std::string>> values)
      : name_(std::move(name)), values_(std::move(values)) {}

  std::string text = "";
  // Set to true, this makes ToString raise, so a test can reach its caller's error path.
  bool textFails = false;
  std::vector<std::string> excluded;

  // Changes existing properties and adds none: a name that is not in the list is ignored. Entries
  // that share a name all get the new value.
  void Set(const std::string& property, const std::string& value) {
    for (auto& [name, old] : values_)
      if (SameText(name, property)) old = value;
  }

  std::string Get_Category() override { return std::string(kPropertySetCategory); }
  std::string Get_Name() override { return name_; }
  void Set_Name(const std::string& name) override { name_ = name; }
  void Reset() override {}
  std::string TypeName() override { return "Fake"; }
  std::string GetPropertyAsString(const std::string& name, bool raiseExceptions) override {
    // Raises even when raiseExceptions is false; the flag only decides what happens to a name that
    // is not found.
    if (IsExcluded(name)) throw EPropertySetException("Property " + name + " is excluded from this property set.");
    for (const auto& [property, value] : values_)
      if (SameText(property, name)) return value;
    if (raiseExceptions) throw EPropertySetException("Object does not have a property named : " + name);
    return {};
  }
  bool HasProperty(const std::string& name) const override {
    if (IsExcluded(name)) return false;
    return std::any_of(values_.begin(), values_.end(), [&](const auto& pair) { return SameText(pair.first, name); });
  }
  // Writing to an excluded or unknown name does not raise. The value of an excluded property still
  // changes and shows once the exclusion is lifted.
  void SetPropertyAsString(const std::string& name, const std::string& value, bool) override { Set(name, value); }
  TVariant GetObject() override { return {}; }
  std::string GetPropertyList() override { return {}; }
  bool CanAcceptValue(const std::string&, const std::string&, std::string&) override { return true; }
  std::string ToString() override {
    if (textFails) throw EPropertySetException("ToString not implemented");
    return text;
  }
  std::shared_ptr<IStringsObject> Get_ExcludedProperties() override { return NewStringsObject(); }
  // Built anew on each call, so a change to the exclusions shows in the next list but not in one
  // already handed out.
  std::shared_ptr<IStringsObject> Get_GetMemberNames() override {
    auto names = NewStringsObject();
    for (const auto& [property, value] : values_)
      if (!IsExcluded(property)) names->Add(property);
    return names;
  }
  std::string GetPropertyAlias(const std::string& name) override { return name; }
  std::string GetPropertyListEx(bool) override { return {}; }

 private:
  bool IsExcluded(const std::string& name) const {
    return std::any_of(excluded.begin(), excluded.end(), [&](const std::string& e) { return SameText(e, name); });
  }

  std::string name_;
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace quillon::testing
