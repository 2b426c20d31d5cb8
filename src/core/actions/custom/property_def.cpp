/*
 * Holds one typed property and carries it to and from its XML element. Saving leaves out false
 * flags and empty texts, and loading reads their absence as exactly those values, so the two must
 * change together. The name has a hash beside it, and loading goes through SetName to keep both in
 * step.
 */
#include "core/actions/custom/property_def.h"

#include "core/actions/custom/kind_tables.h"
#include "core/actions/custom/package_xml.h"
#include "core/base/convert.h"
#include "core/base/names.h"

namespace quillon {

namespace px = package_xml;

namespace {

constexpr std::string_view kTrue = "true";

// These numbers must match the enumerators' values, because SaveToXML writes the subtype by
// casting it to int. An unknown number such as 9 becomes stDefault.
TKWStringPropertySubtype StringSubtypeFromOrdinal(int ordinal) {
  switch (ordinal) {
    case 1: return TKWStringPropertySubtype::stFilePath;
    case 2: return TKWStringPropertySubtype::stFolderPath;
    case 3: return TKWStringPropertySubtype::stKWVariable;
    default: return TKWStringPropertySubtype::stDefault;
  }
}

}  // namespace

// Hashes the initial name so the key is right before SetName is ever called. This needs name_
// declared ahead of nameKey_, as members are initialized in declaration order.
TKWUserActionPropertyDef::TKWUserActionPropertyDef() : nameKey_(NameHash(name_)) {}

void TKWUserActionPropertyDef::SetName(const std::string& value) {
  name_ = value;
  nameKey_ = NameHash(name_);
}

void TKWUserActionPropertyDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = px::AttachElement(document, parent, "property");
  px::SetEscapedAttribute(element, "name", name_);
  element.SetAttribute("type", KWUserPropertyTypeToString(propertyType_));
  if (required_) element.SetAttribute("required", kTrue);
  if (encrypted_) element.SetAttribute("encrypted", kTrue);
  // Subtype and file filter are written for string properties only, and the filter only for file
  // paths.
  const bool isString = propertyType_ == TKWUserActionPropertyType::ptString;
  if (isString && stringPropertySubtype_ != TKWStringPropertySubtype::stDefault) {
    element.SetAttribute("stringsubtype", IntToStr(static_cast<int>(stringPropertySubtype_)));
  }
  if (isHidden_) element.SetAttribute("ishidden", kTrue);
  if (isReadOnly_) element.SetAttribute("isdesigntimereadonly", kTrue);
  if (isString && stringPropertySubtype_ == TKWStringPropertySubtype::stFilePath && !fileFilter_.empty()) {
    px::AddCDataChild(document, element, "filefilter", fileFilter_);
  }
  if (!propertyDescription_.empty()) px::AddCDataChild(document, element, "description", propertyDescription_);
  if (!defaultValue_.empty()) px::AddCDataChild(document, element, "defaultvalue", defaultValue_);
  if (!category_.empty()) px::AddCDataChild(document, element, "category", category_);
  if (!alias_.empty()) px::AddCDataChild(document, element, "alias", alias_);
}

// The null parent makes the property element the root of a fresh document.
std::string TKWUserActionPropertyDef::GetXML() {
  return px::AloneAsXML([this](TXmlDocument& document) { SaveToXML(document, nullptr); });
}

// A missing name or type keeps the current value, while a missing flag is reset to false.
void TKWUserActionPropertyDef::LoadFromXML(TXmlNode& element) {
  if (element.HasAttribute("name")) SetName(px::EscapedAttribute(element, "name"));
  if (element.HasAttribute("type")) propertyType_ = KWUserPropertyStringToType(element.GetAttribute("type"));
  required_ = px::BoolAttribute(element, "required", false);
  encrypted_ = px::BoolAttribute(element, "encrypted", false);
  // The type has to be read before this test, since it decides whether a subtype is looked for;
  // the subtype in turn decides about the filter. A string with stringsubtype "1" is a file path
  // and gets its filter read, one with "2" does not.
  if (propertyType_ == TKWUserActionPropertyType::ptString) {
    stringPropertySubtype_ = StringSubtypeFromOrdinal(px::IntAttribute(element, "stringsubtype", 0));
    if (stringPropertySubtype_ == TKWStringPropertySubtype::stFilePath) {
      fileFilter_ = px::CDataChild(element, "filefilter");
    }
  }
  isHidden_ = px::BoolAttribute(element, "ishidden", false);
  isReadOnly_ = px::BoolAttribute(element, "isdesigntimereadonly", false);
  // A missing child gives empty text, so loading into a used object clears its old description,
  // and likewise the three texts below.
  propertyDescription_ = px::CDataChild(element, "description");
  defaultValue_ = px::CDataChild(element, "defaultvalue");
  category_ = px::CDataChild(element, "category");
  alias_ = px::CDataChild(element, "alias");
}

}  // namespace quillon
