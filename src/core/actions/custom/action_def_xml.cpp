// An action type's element in a package file.
#include <string>

#include "core/actions/custom/action_def.h"
#include "core/actions/custom/kind_tables.h"
#include "core/actions/custom/package_xml.h"
#include "core/base/convert.h"
#include "core/ioc/core_ioc.h"
#include "core/xml/xml_document.h"
#include "core/xml/xml_text.h"

namespace quillon {

namespace px = package_xml;

void TKWUserActionDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = px::AttachElement(document, parent, "action");
  // Values written through the escaping helper are read back through its counterpart in
  // ReadAttributes, and the others are read raw. Moving a field from one form to the other has to
  // be done on both sides.
  px::SetEscapedAttribute(element, "name", actionName_);
  px::SetEscapedAttribute(element, "category", category_);
  element.SetAttribute("id", actionID_);
  element.SetAttribute("serialize-as", serializeAs_);
  element.SetAttribute("progid", progID_);
  element.SetAttribute("typeenabled", BoolToStr(enabled_));
  px::SetEscapedAttribute(element, "searchkeywords", searchKeyWords_);
  if (codePage_ != 1) element.SetAttribute("codepage", UIntToStr(codePage_));
  if (!propertyPageFactory_.empty()) element.SetAttribute("propertypagefactory", propertyPageFactory_);
  if (!assembly_.empty()) element.SetAttribute("assembly", assembly_);
  element.SetAttribute("descriptionformat", descriptionFormat_);
  element.SetAttribute("type", KWUserActionTypeToString(actionImplType_));
  element.SetAttribute("base", KWUserActionBaseTypeToString(baseType_));
  element.SetAttribute("version", IntToStr(actionVersion_));
  px::SetEscapedAttribute(element, "author", author_);
  px::SetEscapedAttribute(element, "copyright", copyright_);
  element.SetAttribute("autoincver", BoolToStr(autoIncVer_, true));
  // The language of a COM or .NET type is its pages' language; an empty UI language leaves
  // the script language, which the pages fall back to, in place.
  if ((actionImplType_ == atComObject || actionImplType_ == atDotNet) && !uiScriptLanguage_.empty()) {
    // This changes the definition itself and not just the output. A .NET definition with
    // "JavaScript" for scripts and "VBScript" for pages writes "VBScript" to both attributes and
    // reports it as its script language from then on.
    scriptLanguage_ = uiScriptLanguage_;
  }
  element.SetAttribute("language", scriptLanguage_);
  element.SetAttribute("uilanguage", uiScriptLanguage_);
  px::SetEscapedAttribute(element, "quickhelpfilename", quickHelpFilename_);
  element.SetAttribute("helptopicid", IntToStr(helpTopicID_));
  if (!actionDescription_.empty()) px::AddCDataChild(document, element, "description", actionDescription_);
  if (!iconString_.empty()) px::AddRawCDataChild(document, element, "bitmap", iconString_);
  // The properties, events and propertypages elements are written even when their lists are empty;
  // only the scripts element is left out.
  TXmlNode properties = px::AddElement(document, element, "properties");
  for (const TProperty& property : properties_.Items()) property->SaveToXML(document, &properties);
  TXmlNode events = px::AddElement(document, element, "events");
  for (const TEvent& event : events_.Items()) event->SaveToXML(document, &events);
  TXmlNode pages = px::AddElement(document, element, "propertypages");
  for (const TPage& page : propertyPages_.Items()) page->SaveToXML(document, &pages);
  // Leaving the element out does not keep the list empty after a reload, as loading builds the
  // default scripts first.
  if (scripts_.Count() > 0) {
    TXmlNode scripts = px::AddElement(document, element, "scripts");
    for (const TScript& script : scripts_.Items()) script->SaveToXML(document, &scripts);
  }
}

std::string TKWUserActionDef::GetXML() {
  // The null parent makes the action element stand alone in its own document. The language
  // takeover in SaveToXML happens here too.
  return px::AloneAsXML([this](TXmlDocument& document) { SaveToXML(document, nullptr); });
}

// The order matters. The attributes supply the kind, base type and language that the default
// scripts are built from, and the rebuild clears the script list, so it has to come before the
// file's scripts are read.
void TKWUserActionDef::LoadFromXML(TXmlNode& element) {
  ReadAttributes(element);
  ReadMembers(element);
  RebuildDefaultScripts();
  ReadScripts(element);
}

void TKWUserActionDef::ReadAttributes(TXmlNode& element) {
  // A missing attribute leaves the field as it was, so a new definition keeps its initial value,
  // such as "JavaScript" for the language.
  auto raw = [&element](std::string_view name, std::string& field) {
    if (element.HasAttribute(name)) field = element.GetAttribute(name);
  };
  auto escaped = [&element](std::string_view name, std::string& field) {
    if (element.HasAttribute(name)) field = px::EscapedAttribute(element, name);
  };
  escaped("name", actionName_);
  raw("id", actionID_);
  raw("serialize-as", serializeAs_);
  raw("progid", progID_);
  raw("assembly", assembly_);
  // Unlike the fields read through the two helpers, a missing category is replaced and does not
  // keep its former value.
  category_ = element.HasAttribute("category") ? px::EscapedAttribute(element, "category") : "Custom";
  // Text that is not a number gives 1, the same value that saving leaves out.
  codePage_ = static_cast<uint32_t>(StrToInt64Def(UnEscapeForXML(element.GetAttribute("codepage")), 1));
  escaped("searchkeywords", searchKeyWords_);
  enabled_ = px::BoolAttribute(element, "typeenabled", true);
  raw("language", scriptLanguage_);
  raw("uilanguage", uiScriptLanguage_);
  raw("propertypagefactory", propertyPageFactory_);
  autoIncVer_ = px::BoolAttribute(element, "autoincver", autoIncVer_);
  descriptionFormat_ = element.HasAttribute("descriptionformat") ? element.GetAttribute("descriptionformat")
                                                                 : "{Action Name}";
  // Assigned directly and not through SetBaseType, which would build scripts before the kind below
  // has been read. LoadFromXML rebuilds them once, after all attributes are in.
  baseType_ = element.HasAttribute("base") ? KWUserActionStringToBaseType(element.GetAttribute("base"))
                                           : StandardAction;
  actionDescription_ = px::CDataChild(element, "description");
  iconString_ = px::RawCDataChild(element, "bitmap");
  // Also bypasses its setter. An element without a type keeps the current kind, which is atDotNet
  // in a new definition.
  if (element.HasAttribute("type")) actionImplType_ = KWUserActionStringToType(element.GetAttribute("type"));
  if (element.HasAttribute("version")) actionVersion_ = px::IntAttribute(element, "version", 0);
  escaped("author", author_);
  escaped("copyright", copyright_);
  escaped("quickhelpfilename", quickHelpFilename_);
  if (element.HasAttribute("helptopicid")) helpTopicID_ = px::IntAttribute(element, "helptopicid", 0);
}

// Each member is resolved from the container, loads itself from its node and is appended, so the
// lists follow the file's order. Names are taken as they stand, without the uniqueness step of
// NewEvent and NewPropertyPage.
void TKWUserActionDef::ReadMembers(TXmlNode& element) {
  for (TXmlNode node : px::Children(element, "properties", "property")) {
    auto property = TCoreIoC::Resolve<IKWUserActionPropertyDef>();
    property->LoadFromXML(node);
    properties_.Add(property);
  }
  for (TXmlNode node : px::Children(element, "events", "event")) {
    auto event = TCoreIoC::Resolve<IKWUserActionEventDef>();
    event->LoadFromXML(node);
    events_.Add(event);
  }
  for (TXmlNode node : px::Children(element, "propertypages", "propertypage")) {
    // The presence of the attribute decides, whatever its value. The proxy is resolved through its
    // own interface and cast to a page, which gives null if the registered class is not one.
    TPage page = node.HasAttribute("sharedpageproxy")
                     ? std::dynamic_pointer_cast<IKWUserActionPropertyPageDef>(
                           TCoreIoC::Resolve<IKWUserActionPropertyPageProxyDef>())
                     : TCoreIoC::Resolve<IKWUserActionPropertyPageDef>();
    if (!page) throw Exception("The shared page proxy registered is not a property page");
    page->LoadFromXML(node);
    propertyPages_.Add(page);
  }
}

// Lays the file's scripts over the defaults. For a file with "CommonScript" and "Helper", the
// first replaces the default's text and the second is appended. Scripts appended here are searched
// as well, so a second "Helper" overwrites the text of the first.
void TKWUserActionDef::ReadScripts(TXmlNode& element) {
  for (TXmlNode node : px::Children(element, "scripts", "script")) {
    auto script = TCoreIoC::Resolve<IKWUserScriptDef>();
    script->LoadFromXML(node);
    TScript existing;
    for (const TScript& candidate : scripts_.Items()) {
      // The comparison is exact, so a name that differs only in case is added as a script of its
      // own.
      if (candidate->GetName() == script->GetName()) {
        existing = candidate;
        break;
      }
    }
    if (existing) {
      // A default script keeps its kind and parameters; the file gives only its text.
      existing->SetScript(script->GetScript());
    } else {
      scripts_.Add(script);
      // The script was named by LoadFromXML, so its parameters can be looked up now. For a COM or
      // .NET kind this adds none.
      InitialiseScriptParams(*script);
    }
  }
}

}  // namespace quillon
