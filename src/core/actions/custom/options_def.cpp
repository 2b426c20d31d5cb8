#include "core/actions/custom/options_def.h"

#include <typeinfo>

#include "core/actions/custom/package_xml.h"
#include "core/actions/custom/property_def.h"
#include "core/actions/custom/property_page_def.h"
#include "core/base/convert.h"
#include "core/base/guid.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/xml/xml_document.h"

namespace quillon {

namespace px = package_xml;

namespace property_list {

namespace {
std::shared_ptr<IKWUserActionPropertyDef> Made(const std::string& name, TKWUserActionPropertyType type,
                                               bool required) {
  auto property = TCoreIoC::Resolve<IKWUserActionPropertyDef>();
  property->SetName(name);
  property->SetPropertyType(type);
  property->SetRequired(required);
  return property;
}
}  // namespace

std::shared_ptr<IKWUserActionPropertyDef> Find(const TDefinitionList<IKWUserActionPropertyDef>& list,
                                               std::string_view name) {
  // Our own definitions are compared by their folded-name hash before any text, without
  // copying their names; others answer through the interface.
  const std::size_t key = NameHash(name);
  for (const auto& item : list.Items()) {
    IKWUserActionPropertyDef& property = *item;
    if (typeid(property) == typeid(TKWUserActionPropertyDef)) {
      const auto& own = static_cast<const TKWUserActionPropertyDef&>(property);
      if (own.NameKey() == key && SameText(own.Name(), name)) return item;
    } else if (SameText(property.GetName(), name)) {
      return item;
    }
  }
  return nullptr;
}

std::shared_ptr<IKWUserActionPropertyDef> New(TDefinitionList<IKWUserActionPropertyDef>& list,
                                              const std::string& name, TKWUserActionPropertyType type,
                                              bool required) {
  auto property = Made(list.UniqueName(name, [](IKWUserActionPropertyDef& p) { return p.GetName(); }), type, required);
  list.Add(property);
  return property;
}

std::shared_ptr<IKWUserActionPropertyDef> Insert(TDefinitionList<IKWUserActionPropertyDef>& list,
                                                 const std::shared_ptr<IKWUserActionPropertyDef>& before,
                                                 const std::string& name, TKWUserActionPropertyType type,
                                                 bool required) {
  if (Find(list, name)) throw Exception("Property : " + name + " - already exists!");
  auto property = Made(name, type, required);
  list.InsertBefore(before, property);
  return property;
}

}  // namespace property_list

TKWUserOptionsDef::TKWUserOptionsDef() : optionGUID_(NewGuidString()) {}

TKWUserOptionsDef::TProperty TKWUserOptionsDef::FindProperty(std::string_view name) {
  return property_list::Find(properties_, name);
}

TKWUserOptionsDef::TProperty TKWUserOptionsDef::NewProperty(const std::string& name, TKWUserActionPropertyType type,
                                                            bool required) {
  return property_list::New(properties_, name, type, required);
}

TKWUserOptionsDef::TProperty TKWUserOptionsDef::InsertProperty(const TProperty& before, const std::string& name,
                                                               TKWUserActionPropertyType type, bool required) {
  return property_list::Insert(properties_, before, name, type, required);
}

TKWUserOptionsDef::TPage TKWUserOptionsDef::FindOptionPage(std::string_view name) {
  return optionPages_.Find(name, [](IKWUserPropPageWithScriptDef& p) { return p.GetName(); });
}

TKWUserOptionsDef::TPage TKWUserOptionsDef::NewOptionPage(const std::string& name) {
  auto page = std::make_shared<TKWUserActionPropertyPageWithScriptDef>();
  page->SetName(optionPages_.UniqueName(name, [](IKWUserPropPageWithScriptDef& p) { return p.GetName(); }));
  optionPages_.Add(page);
  return page;
}

void TKWUserOptionsDef::NewOptionGUID() { optionGUID_ = NewGuidString(); }

void TKWUserOptionsDef::SaveToXML(TXmlDocument& document, TXmlNode& parent) {
  TXmlNode element = document.CreateElement("options");
  if (!iconString_.empty()) px::AddRawCDataChild(document, element, "bitmap", iconString_);
  element.SetAttribute("title", optionTitle_);
  element.SetAttribute("guid", optionGUID_);
  element.SetAttribute("category", category_);
  element.SetAttribute("optionkeyname", optionsKeyName_);
  element.SetAttribute("framehelptopic", UIntToStr(optionsFrameHelpTopic_));
  element.SetAttribute("optionslocation", optionsLocation_ == olUser ? "USER" : "MACHINE");
  px::SetEscapedAttribute(element, "searchkeywords", searchKeyWords_);
  parent.AppendChild(element);
  if (properties_.Count() > 0) {
    TXmlNode list = px::AddElement(document, element, "properties");
    for (const auto& property : properties_.Items()) property->SaveToXML(document, &list);
  }
  if (optionPages_.Count() > 0) {
    TXmlNode list = px::AddElement(document, element, "optionpages");
    for (const auto& page : optionPages_.Items()) page->SaveToXML(document, &list);
  }
}

void TKWUserOptionsDef::LoadFromXML(TXmlNode element) {
  if (!element) return;
  iconString_ = px::RawCDataChild(element, "bitmap");
  if (element.HasAttribute("title")) optionTitle_ = element.GetAttribute("title");
  if (element.HasAttribute("guid")) optionGUID_ = element.GetAttribute("guid");
  if (element.HasAttribute("category")) category_ = element.GetAttribute("category");
  if (element.HasAttribute("optionkeyname")) optionsKeyName_ = element.GetAttribute("optionkeyname");
  if (element.HasAttribute("framehelptopic")) {
    optionsFrameHelpTopic_ = static_cast<uint32_t>(StrToInt64(element.GetAttribute("framehelptopic")));
  }
  optionsLocation_ = element.GetAttribute("optionslocation") == "USER" ? olUser : olMachine;
  if (element.HasAttribute("searchkeywords")) searchKeyWords_ = px::EscapedAttribute(element, "searchkeywords");
  for (TXmlNode node : px::Children(element, "properties", "property")) {
    auto property = TCoreIoC::Resolve<IKWUserActionPropertyDef>();
    property->LoadFromXML(node);
    properties_.Add(property);
  }
  for (TXmlNode node : px::Children(element, "optionpages", "propertypage")) {
    auto page = TCoreIoC::Resolve<IKWUserPropPageWithScriptDef>();
    page->LoadFromXML(node);
    optionPages_.Add(page);
  }
}

}  // namespace quillon
