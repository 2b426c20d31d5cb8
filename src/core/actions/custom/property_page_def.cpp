/*
 * Keeps a property page in memory and moves it to and from XML: a name, the controls as raw XML
 * text, control events, and three scripts called ReadData, WriteData and Validate. The
 * constructors fix the scripts' names, types and parameters, and loading fills in only their code,
 * matched by name. The controls text is parsed when the page is saved, so a bad text set earlier
 * raises only then. Derived pages add attributes through two hooks and differ in their script
 * parameters, while a proxy stores just the name of a shared page.
 */
#include "core/actions/custom/property_page_def.h"

#include "core/actions/custom/package_xml.h"
#include "core/actions/custom/script_def.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/xml/xml_document.h"

namespace quillon {

namespace px = package_xml;

namespace {

// Takes the script object from the service container, so the script type must be registered before
// a page is constructed. The parameters are all inputs and keep the order of the list.
std::shared_ptr<IKWUserScriptDef> NewPageScript(std::string_view name, TKWScriptType type,
                                                std::initializer_list<std::string_view> params) {
  auto script = TCoreIoC::Resolve<IKWUserScriptDef>();
  script->SetName(std::string(name));
  script->SetScriptType(type);
  for (std::string_view param : params) script->GetParams()->AddParam(std::string(param), ptIn);
  return script;
}

// Being noreturn, it lets callers go straight on after a failed check, knowing that the checked
// value is good from there.
[[noreturn]] void PageError(const std::string& page, const std::string& what) {
  throw EXMLError("Property page \"" + page + "\": " + what);
}

// Looks for the script by the name its constructor gave it, and the first element with that name
// wins. Type and parameters are not read, so a file cannot change a page script's signature.
void ReadPageScript(TXmlNode element, IKWUserScriptDef& script) {
  const std::string name = script.GetName();
  for (TXmlNode node : px::Children(element, "scripts", "script")) {
    if (node.GetAttribute("name") == name) {
      script.SetScript(px::CDataChild(node, "scriptcode"));
      return;
    }
  }
  // With no matching element the code is emptied, so text from before the load does not survive.
  script.SetScript({});
}

}  // namespace

TKWUserActionPropertyPageDef::TKWUserActionPropertyPageDef()
    : TKWUserActionPropertyPageDef({"Action", "Page", "Properties"}) {}

TKWUserActionPropertyPageDef::TKWUserActionPropertyPageDef(std::initializer_list<std::string_view> scriptParams)
    : readDataScript_(NewPageScript("ReadData", TKWScriptType::stProcedure, scriptParams)),
      writeDataScript_(NewPageScript("WriteData", TKWScriptType::stProcedure, scriptParams)),
      validateScript_(NewPageScript("Validate", TKWScriptType::stFunction, scriptParams)) {}

// Works on the parameter lists of scripts that already exist, so a derived constructor can call it
// once the base has made them.
void TKWUserActionPropertyPageDef::AppendScriptParam(const std::string& name) {
  for (auto* script : {&readDataScript_, &writeDataScript_, &validateScript_}) {
    (*script)->GetParams()->AddParam(name, ptIn);
  }
}

// Parses the text in a scratch document first, so malformed XML or a wrong root raises before
// anything is added to the page element.
void TKWUserActionPropertyPageDef::WriteControls(TXmlDocument& document, TXmlNode& element) {
  TXmlDocument controls;
  if (!controls.LoadXML(controlsXMLSource_)) {
    PageError(name_, "the controls are not well-formed XML: " + controls.ParseError().reason);
  }
  TXmlNode root = controls.DocumentElement();
  if (root.NodeName() != "controls") PageError(name_, "the controls are not a \"controls\" element");
  // A node belongs to the document that made it, so the root is copied into the target document
  // before it is appended; true takes the whole subtree along.
  element.AppendChild(document.ImportNode(root, true));
}

// A null parent makes the page the root of the document. The element is attached only after
// WriteControls has succeeded, so a page with bad controls leaves the parent as it was.
void TKWUserActionPropertyPageDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = document.CreateElement("propertypage");
  px::SetEscapedAttribute(element, "name", name_);
  WritePageAttributes(element);
  WriteControls(document, element);
  if (parent) {
    parent->AppendChild(element);
  } else {
    document.SetDocumentElement(element);
  }
  // The count is 0 when the optional list was never made, so this test also guards the access to
  // controlEvents_ below. A page without events gets no "controlevents" element.
  if (GetControlEventCount() > 0) {
    TXmlNode events = px::AddElement(document, element, "controlevents");
    for (const auto& controlEvent : controlEvents_->Items()) controlEvent->SaveToXML(document, &events);
  }
  TXmlNode scripts = px::AddElement(document, element, "scripts");
  for (const auto& script : {readDataScript_, writeDataScript_, validateScript_}) script->SaveToXML(document, &scripts);
}

std::string TKWUserActionPropertyPageDef::GetXML() { return GetXMLDocument()->Xml(); }

// The page becomes the document's root element, which is the shape GetControlsNode expects.
std::shared_ptr<TXmlDocument> TKWUserActionPropertyPageDef::GetXMLDocument() {
  auto document = std::make_shared<TXmlDocument>();
  SaveToXML(*document, nullptr);
  return document;
}

void TKWUserActionPropertyPageDef::LoadFromXML(TXmlNode& element) {
  // The name is read before anything that can raise, so that PageError can say which page failed.
  if (element.HasAttribute("name")) name_ = px::EscapedAttribute(element, "name");
  ReadPageAttributes(element);
  TXmlNode controls = px::Child(element, "controls");
  if (!controls) PageError(name_, "the page has no controls");
  // The text includes the "controls" element itself, not just its children, because WriteControls
  // requires that element as the root when it saves.
  controlsXMLSource_ = controls.Xml();
  const std::vector<TXmlNode> events = px::Children(element, "controlevents", "controlevent");
  if (!events.empty()) {
    controlEvents_.emplace();
    for (TXmlNode node : events) {
      auto controlEvent = TCoreIoC::Resolve<IKWUserActionControlEventDef>();
      controlEvent->LoadFromXML(node);
      controlEvents_->Add(controlEvent);
    }
  }
  for (const auto& script : {readDataScript_, writeDataScript_, validateScript_}) ReadPageScript(element, *script);
}

// The parameters come as comma text, so "Sender,Key" becomes two entries. The event list is made
// on the first add, and the new event is returned so that the caller can go on to fill it.
TKWUserActionPropertyPageDef::TControlEvent TKWUserActionPropertyPageDef::AddControlEvent(
    const std::string& controlName, const std::string& eventName, const std::string& parameters) {
  auto controlEvent = TCoreIoC::Resolve<IKWUserActionControlEventDef>();
  controlEvent->SetName(eventName);
  controlEvent->SetControlName(controlName);
  controlEvent->GetParameters().SetCommaText(parameters);
  if (!controlEvents_) controlEvents_.emplace();
  controlEvents_->Add(controlEvent);
  return controlEvent;
}

void TKWUserActionPropertyPageDef::RemoveControlEvent(const TControlEvent& controlEvent) {
  if (controlEvents_) controlEvents_->Remove(controlEvent);
}

void TKWUserActionPropertyPageDef::DeleteControlEvent(int32_t index) {
  if (controlEvents_) controlEvents_->Delete(index);
}

TKWUserActionPropertyPageDef::TControlEvent TKWUserActionPropertyPageDef::GetControlEvent(int32_t index) {
  return controlEvents_ ? controlEvents_->AtOrNil(index) : nullptr;
}

// Matches on the event's name alone; the control it belongs to is not compared.
TKWUserActionPropertyPageDef::TControlEvent TKWUserActionPropertyPageDef::FindControlEvent(
    std::string_view eventName) {
  if (!controlEvents_) return nullptr;
  return controlEvents_->Find(eventName, [](IKWUserActionControlEventDef& e) { return e.GetName(); });
}

// Each line reads old=new: "Button1=OkButton" moves the events of Button1 to OkButton. Lines apply
// in order to the names left by earlier ones, so "A=B" followed by "B=C" takes an event on A to C.
// The controls text is not touched, so the caller has to supply the renamed controls itself.
void TKWUserActionPropertyPageDef::RenameControls(const TStringList& lines) {
  if (GetControlEventCount() == 0) return;
  for (const std::string& line : lines) {
    // The first "=" splits the line, so any further one becomes part of the new name.
    const auto equals = line.find('=');
    // A line without "=" names no control.
    if (equals == std::string::npos) continue;
    const std::string oldName = line.substr(0, equals);
    const std::string newName = line.substr(equals + 1);
    for (const auto& controlEvent : controlEvents_->Items()) {
      if (controlEvent->GetControlName() == oldName) controlEvent->SetControlName(newName);
    }
  }
}

// Looks directly under the root, so the document must have the page as its root element, as
// GetXMLDocument builds it.
TXmlNode TKWUserActionPropertyPageDef::GetControlsNode(TXmlDocument& document) {
  return px::Child(document.DocumentElement(), "controls");
}

TKWUserActionPropertyPageWithScriptDef::TKWUserActionPropertyPageWithScriptDef()
    : TKWUserActionPropertyPageDef({"Page", "Properties"}) {}

void TKWUserActionPropertyPageWithScriptDef::WritePageAttributes(TXmlNode& element) {
  element.SetAttribute("language", scriptLanguage_);
}

// A page element without the attribute keeps the current language, which is JavaScript on a new
// page.
void TKWUserActionPropertyPageWithScriptDef::ReadPageAttributes(TXmlNode& element) {
  if (element.HasAttribute("language")) scriptLanguage_ = element.GetAttribute("language");
}

// The base constructor has already given the scripts Page and Properties, so Action comes third
// here, whereas an action's own page has it first.
TKWUserSharedPropertyPage::TKWUserSharedPropertyPage() { AppendScriptParam("Action"); }

// Writes the name and a marker but no controls, so an ordinary page cannot load this element: its
// LoadFromXML raises when the controls are missing.
void TKWUserActionPropertyPageProxyDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = px::AttachElement(document, parent, "propertypage");
  px::SetEscapedAttribute(element, "name", name_);
  element.SetAttribute("sharedpageproxy", "True");
}

std::string TKWUserActionPropertyPageProxyDef::GetXML() {
  return px::AloneAsXML([this](TXmlDocument& document) { SaveToXML(document, nullptr); });
}

// The marker attribute is not checked, so choosing the proxy class for such an element is left to
// the caller.
void TKWUserActionPropertyPageProxyDef::LoadFromXML(TXmlNode& element) {
  if (element.HasAttribute("name")) name_ = px::EscapedAttribute(element, "name");
}

TXmlNode TKWUserActionPropertyPageProxyDef::GetControlsNode(TXmlDocument&) { return {}; }

}  // namespace quillon
