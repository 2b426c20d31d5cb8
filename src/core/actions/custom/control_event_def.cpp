/*
 * Describes one event of a control: its script, its parameters, its storage as XML and its script
 * check. The script is stored as a bare body; Validate wraps it in the header and footer of the
 * chosen language's engine before checking it. The scriptIsValid_ flag remembers a passed check,
 * and a changed or loaded script clears it.
 */
#include "core/actions/custom/control_event_def.h"

#include "core/actions/custom/package_xml.h"
#include "core/actions/custom/script_check.h"
#include "core/scripting/script_engine.h"

namespace quillon {

namespace px = package_xml;

void TKWUserActionControlEventDef::SetScript(const std::string& value) {
  // Setting the same text again keeps the earlier check result.
  if (value == script_) return;
  script_ = value;
  scriptIsValid_ = false;
}

// Control event scripts are procedures whatever they do.
std::string TKWUserActionControlEventDef::GetScriptDefHeader(const std::string& language,
                                                             const std::string& controlName) {
  TKWScriptEngineClassRef engineClass = TCoreScripting::Provider()->FindEngineClass(language);
  // A language without an engine gives an empty header, and the footer behaves alike.
  return engineClass ? engineClass->GetActionDefScriptProcHeader(name_, controlName, parameters_) : std::string();
}

std::string TKWUserActionControlEventDef::GetScriptDefFooter(const std::string& language) {
  TKWScriptEngineClassRef engineClass = TCoreScripting::Provider()->FindEngineClass(language);
  return engineClass ? engineClass->GetScriptFooter() : std::string();
}

void TKWUserActionControlEventDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = px::AttachElement(document, parent, "controlevent");
  element.SetAttribute("name", name_);
  element.SetAttribute("controlname", controlName_);
  element.SetAttribute("parameters", parameters_.CommaText());
  if (!script_.empty()) px::AddCDataChild(document, element, "scriptcode", script_);
}

void TKWUserActionControlEventDef::LoadFromXML(TXmlNode& element) {
  // A missing attribute leaves the current value in place.
  if (element.HasAttribute("name")) name_ = px::RawAttribute(element, "name");
  if (element.HasAttribute("controlname")) controlName_ = px::RawAttribute(element, "controlname");
  if (element.HasAttribute("parameters")) parameters_.SetCommaText(element.GetAttribute("parameters"));
  script_ = px::CDataChild(element, "scriptcode");
  scriptIsValid_ = false;
}

void TKWUserActionControlEventDef::Validate(TStringList& messages, const std::string& language) {
  if (scriptIsValid_) return;
  if (language == "PowerShell") {
    scriptIsValid_ = true;
    return;
  }
  const std::string text =
      GetScriptDefHeader(language, controlName_) + "\r\n" + script_ + "\r\n" + GetScriptDefFooter(language);
  // A failed check leaves the flag false, so the next Validate checks again and can report the
  // messages anew.
  scriptIsValid_ = CheckScript(controlName_ + name_, text, language, messages);
}

}  // namespace quillon
