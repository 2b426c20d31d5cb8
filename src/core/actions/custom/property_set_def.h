// A property-set type of a package: a record of typed properties under a type name and ID.
#pragma once

#include <string>

#include "core/actions/custom/definition_list.h"
#include "core/actions/custom/user_property_set_def.h"

namespace quillon {

// Describes a record type: an ordered list of property definitions under a type name and an ID.
// The const methods answer questions about a property by index, while the others hand out the
// shared property objects themselves, so a change made through one of those shows in this set at
// once. The ID and the type name are independent: renaming the type keeps the ID.
class TKWUserPropertySetDef final : public IKWUserPropertySetDef {
 public:
  using TProperty = std::shared_ptr<IKWUserActionPropertyDef>;

  // A fresh ID; fileName is the package's.
  explicit TKWUserPropertySetDef(std::string fileName);

  std::string GetTypeName() const override { return typeName_; }
  int GetPropertyCount() const override { return properties_.Count(); }
  // The const getters use the element without a null test, so the index must lie between 0 and
  // GetPropertyCount() - 1. Use GetProperty where the index may be outside.
  std::string GetPropertyName(int index) const override { return properties_.At(index)->GetName(); }
  std::string GetPropertyDefaultValue(int index) const override { return properties_.At(index)->GetDefaultValue(); }
  TKWUserActionPropertyType GetPropertyType(int index) const override {
    return properties_.At(index)->GetPropertyType();
  }

  void RemoveProperty(const TProperty& property) override { properties_.Remove(property); }
  void DeleteProperty(int32_t index) override { properties_.DeleteIfInside(index); }
  TProperty GetProperty(int32_t index) override { return properties_.AtOrNil(index); }
  TProperty FindProperty(std::string_view name) override;
  TProperty NewProperty(const std::string& name, TKWUserActionPropertyType type, bool required) override;
  void AddProperty(const TProperty& property) override { properties_.Add(property); }
  TProperty InsertProperty(const TProperty& before, const std::string& name, TKWUserActionPropertyType type,
                           bool required) override;
  int32_t IndexOfProperty(const TProperty& property) override { return properties_.IndexOf(property); }
  std::string GetID() override { return guid_; }
  // Takes the text as it is, with no check of its form.
  void SetID(const std::string& value) override { guid_ = value; }
  void NewID() override;
  void SetTypeName(const std::string& value) override { typeName_ = value; }
  std::string GetFileName() override { return fileName_; }
  std::string GetDescription() override { return description_; }
  void SetDescription(const std::string& value) override { description_ = value; }
  std::string GetSerializationName() override;
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  void LoadFromXML(TXmlNode& element) override;
  std::string GetXML() override;
  void ClearProperties() override { properties_.Clear(); }

 private:
  std::string guid_;
  // Stays in place until SetTypeName is called or an element with a "typename" is loaded.
  std::string typeName_ = "New Property Set - Rename Me!";
  std::string description_;
  TDefinitionList<IKWUserActionPropertyDef> properties_;
  // Set once by the constructor; there is no setter, and neither saving nor loading touches it.
  std::string fileName_;
};

}  // namespace quillon
