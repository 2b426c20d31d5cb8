// A property of a package: the definition every action, option and property-set property is
// made from.
#pragma once

#include <cstddef>
#include <string>

#include "core/actions/custom/user_property_def.h"

namespace quillon {

// Holds one property's definition as plain values: its name, type and subtypes, a default kept as
// text, and the flags and labels that go with them. The inline setters store what they are given
// and check nothing, so a sensible combination of values is up to the caller. The name is
// different: nameKey_ is kept beside it for finds, so the two have to change together.
class TKWUserActionPropertyDef final : public IKWUserActionPropertyDef {
 public:
  TKWUserActionPropertyDef();
  std::string GetName() override { return name_; }
  TKWUserActionPropertyType GetPropertyType() override { return propertyType_; }
  std::string GetDefaultValue() override { return defaultValue_; }
  bool GetEncrypted() override { return encrypted_; }
  std::string GetPropertyDescription() override { return propertyDescription_; }
  void SetPropertyDescription(const std::string& value) override { propertyDescription_ = value; }
  void SetDefaultValue(const std::string& value) override { defaultValue_ = value; }
  void SetName(const std::string& value) override;
  // Changes the type alone: subType_, stringPropertySubtype_ and defaultValue_ keep what they
  // held, and the default stays text whatever the type.
  void SetPropertyType(TKWUserActionPropertyType value) override { propertyType_ = value; }
  TKWUserActionPropertySubType GetSubType() override { return subType_; }
  void SetSubType(TKWUserActionPropertySubType value) override { subType_ = value; }
  TKWStringPropertySubtype GetStringPropertySubtype() override { return stringPropertySubtype_; }
  void SetStringPropertySubtype(TKWStringPropertySubtype value) override { stringPropertySubtype_ = value; }
  bool GetIsHidden() override { return isHidden_; }
  void SetIsHidden(bool value) override { isHidden_ = value; }
  bool GetIsReadOnly() override { return isReadOnly_; }
  void SetIsReadOnly(bool value) override { isReadOnly_ = value; }
  std::string GetAlias() override { return alias_; }
  void SetAlias(const std::string& value) override { alias_ = value; }
  std::string GetCategory() override { return category_; }
  void SetCategory(const std::string& value) override { category_ = value; }
  bool GetRequired() override { return required_; }
  void SetRequired(bool value) override { required_ = value; }
  // Only the flag changes here; the text in defaultValue_ is neither encrypted nor decrypted by
  // this call.
  void SetEncrypted(bool value) override { encrypted_ = value; }
  std::string GetFileFilter() override { return fileFilter_; }
  void SetFileFilter(const std::string& value) override { fileFilter_ = value; }
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  std::string GetXML() override;
  void LoadFromXML(TXmlNode& element) override;

  // What a find compares first: finds run often, names change rarely.
  std::size_t NameKey() const { return nameKey_; }
  // A reference, where GetName hands out a copy. It is valid only while the property lives and
  // shows a later rename, so copy it to keep the old name.
  const std::string& Name() const { return name_; }

 private:
  std::string defaultValue_;
  std::string name_;
  TKWUserActionPropertyType propertyType_ = TKWUserActionPropertyType::ptString;
  TKWUserActionPropertySubType subType_ = TKWUserActionPropertySubType::stNormal;
  TKWStringPropertySubtype stringPropertySubtype_ = TKWStringPropertySubtype::stDefault;
  bool required_ = false;
  bool encrypted_ = false;
  std::string propertyDescription_;
  std::string category_;
  std::string alias_;
  bool isHidden_ = false;
  bool isReadOnly_ = false;
  std::string fileFilter_;
  // It has no initialiser here, unlike the flags, so the constructor has to set it for the empty
  // name. If it fell out of step with name_, a find that compares keys first would miss the
  // property.
  std::size_t nameKey_;
};

}  // namespace quillon
