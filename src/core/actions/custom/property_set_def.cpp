/*
 * Stores a property-set type and converts it to and from a "propertyset" element that holds its
 * type name, ID, description and list of properties. Lookups and inserts by name go through the
 * property_list helpers, which work on the properties_ list passed to them. Loading resolves each
 * property from the service container and lets it read its own element, so the property type must
 * be registered first.
 */
#include "core/actions/custom/property_set_def.h"

#include <utility>

#include "core/actions/custom/options_def.h"
#include "core/actions/custom/package_xml.h"
#include "core/base/guid.h"
#include "core/ioc/core_ioc.h"
#include "core/xml/xml_document.h"

namespace quillon {

namespace px = package_xml;

// The ID made here serves a new type; loading replaces it when the element has an "id".
TKWUserPropertySetDef::TKWUserPropertySetDef(std::string fileName)
    : guid_(NewGuidString()), fileName_(std::move(fileName)) {}

TKWUserPropertySetDef::TProperty TKWUserPropertySetDef::FindProperty(std::string_view name) {
  return property_list::Find(properties_, name);
}

TKWUserPropertySetDef::TProperty TKWUserPropertySetDef::NewProperty(const std::string& name,
                                                                    TKWUserActionPropertyType type, bool required) {
  return property_list::New(properties_, name, type, required);
}

TKWUserPropertySetDef::TProperty TKWUserPropertySetDef::InsertProperty(const TProperty& before,
                                                                       const std::string& name,
                                                                       TKWUserActionPropertyType type,
                                                                       bool required) {
  return property_list::Insert(properties_, before, name, type, required);
}

// XML carries the ID along, so a set copied by saving and loading shares its ID with the source
// until this is called.
void TKWUserPropertySetDef::NewID() { guid_ = NewGuidString(); }

// Worked out from the type name on each call, so it changes as soon as the type is renamed.
std::string TKWUserPropertySetDef::GetSerializationName() { return CustomPropertySetSerializeName(typeName_); }

// The file name is not written, because it comes from the constructor and not from the XML. An
// empty description gets no element.
void TKWUserPropertySetDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = px::AttachElement(document, parent, "propertyset");
  px::SetEscapedAttribute(element, "typename", typeName_);
  element.SetAttribute("id", guid_);
  if (!description_.empty()) px::AddCDataChild(document, element, "description", description_);
  TXmlNode list = px::AddElement(document, element, "properties");
  for (const auto& property : properties_.Items()) property->SaveToXML(document, &list);
}

void TKWUserPropertySetDef::LoadFromXML(TXmlNode& element) {
  if (element.HasAttribute("typename")) typeName_ = px::EscapedAttribute(element, "typename");
  if (element.HasAttribute("id")) guid_ = element.GetAttribute("id");
  description_ = px::CDataChild(element, "description");
  // Properties are appended in the order of the elements, after those already in the list.
  for (TXmlNode node : px::Children(element, "properties", "property")) {
    auto property = TCoreIoC::Resolve<IKWUserActionPropertyDef>();
    property->LoadFromXML(node);
    properties_.Add(property);
  }
}

std::string TKWUserPropertySetDef::GetXML() {
  return px::AloneAsXML([this](TXmlDocument& document) { SaveToXML(document, nullptr); });
}

}  // namespace quillon
