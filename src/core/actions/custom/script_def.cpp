/*
 * Holds a package script with its parameters, and stores, copies and syntax-checks it. Copies are
 * deep, so a run can fill parameter values without touching the definition. Validation wraps the
 * text in the header and footer of its language, passes the result to CheckScript and remembers a
 * pass, which new text or a load cancels.
 */
#include "core/actions/custom/script_def.h"

#include <utility>

#include "core/actions/custom/kind_tables.h"
#include "core/actions/custom/package_xml.h"
#include "core/actions/custom/script_check.h"
#include "core/base/convert.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/script_engine.h"

namespace quillon {

namespace px = package_xml;

TKWUserActionScriptParamDef::TKWUserActionScriptParamDef(std::string name, TKWEventParamType direction)
    : name_(std::move(name)), paramType_(direction) {}

std::shared_ptr<IKWUserActionScriptParamDef> TKWUserActionScriptParamDef::Clone() {
  auto copy = std::make_shared<TKWUserActionScriptParamDef>(name_, paramType_);
  copy->value_ = value_;
  return copy;
}

// Only name and direction are written; the value is left out, though Clone does carry it over.
void TKWUserActionScriptParamDef::SaveToXML(TXmlDocument& document, TXmlNode& parent) {
  TXmlNode element = px::AddElement(document, parent, "parameter");
  px::SetEscapedAttribute(element, "name", name_);
  element.SetAttribute("type", KWUserEventTypeToString(paramType_));
}

std::shared_ptr<IKWUserActionScriptParamsDef> TKWUserActionScriptParamsDef::Clone() {
  auto copy = std::make_shared<TKWUserActionScriptParamsDef>();
  // Each parameter is cloned as well; sharing them would let a value set on the copy show up in
  // the source.
  for (const auto& param : params_.Items()) copy->params_.Add(param->Clone());
  return copy;
}

std::shared_ptr<IKWUserActionScriptParamDef> TKWUserActionScriptParamsDef::FindParam(std::string_view name) {
  return params_.Find(name, [](IKWUserActionScriptParamDef& p) { return p.GetName(); });
}

// Names stay unique: adding a name that is already there changes only its direction and returns
// the existing object, with its value and position kept.
std::shared_ptr<IKWUserActionScriptParamDef> TKWUserActionScriptParamsDef::AddParam(const std::string& name,
                                                                                     TKWEventParamType direction) {
  if (auto existing = FindParam(name)) {
    existing->SetParamType(direction);
    return existing;
  }
  auto param = std::make_shared<TKWUserActionScriptParamDef>(name, direction);
  params_.Add(param);
  return param;
}

void TKWUserActionScriptParamsDef::RemoveByName(std::string_view name) {
  if (auto param = FindParam(name)) params_.Remove(param);
}

// 1 gives a procedure and 2 a standalone script; 0 and anything else, such as 7 or -1, give a
// function.
TKWScriptType ScriptTypeFromOrdinal(int ordinal) {
  switch (ordinal) {
    case 1: return TKWScriptType::stProcedure;
    case 2: return TKWScriptType::stStandalone;
    default: return TKWScriptType::stFunction;
  }
}

TKWUserScriptDef::TKWUserScriptDef() : params_(TCoreIoC::Resolve<IKWUserActionScriptParamsDef>()) {}

TKWUserScriptDef::TKWUserScriptDef(std::string name) : TKWUserScriptDef() { name_ = std::move(name); }

// The valid flag is passed separately because the source is seen through its interface, which this
// constructor does not ask for it.
TKWUserScriptDef::TKWUserScriptDef(IKWUserScriptDef& source, bool scriptIsValid)
    : script_(source.GetScript()),
      name_(source.GetName()),
      params_(source.GetParams()->Clone()),
      scriptType_(source.GetScriptType()),
      scriptIsValid_(scriptIsValid) {}

std::shared_ptr<IKWUserScriptDef> TKWUserScriptDef::Clone() {
  return std::make_shared<TKWUserScriptDef>(*this, scriptIsValid_);
}

void TKWUserScriptDef::SetScript(const std::string& value) {
  // Setting identical text keeps an earlier pass, so the next Validate has nothing to redo.
  if (value == script_) return;
  script_ = value;
  scriptIsValid_ = false;
}

void TKWUserScriptDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = px::AttachElement(document, parent, "script");
  element.SetAttribute("name", name_);
  element.SetAttribute("scripttype", IntToStr(static_cast<int>(scriptType_)));
  // Empty text writes no scriptcode child at all.
  if (!script_.empty()) px::AddCDataChild(document, element, "scriptcode", script_);
}

// A missing name or scripttype attribute keeps the current value. The text is replaced and must be
// checked again.
void TKWUserScriptDef::LoadFromXML(TXmlNode& element) {
  if (element.HasAttribute("name")) name_ = px::RawAttribute(element, "name");
  scriptType_ = ScriptTypeFromOrdinal(px::StrictIntAttribute(element, "scripttype", static_cast<int>(scriptType_)));
  script_ = px::CDataChild(element, "scriptcode");
  scriptIsValid_ = false;
}

void TKWUserScriptDef::Validate(TStringList& messages, const std::string& language) {
  if (scriptIsValid_) return;
  const std::string text = GetScriptDefHeader(language, "") + "\r\n" + script_ + "\r\n" + GetScriptDefFooter(language);
  scriptIsValid_ = CheckScript(name_, text, language, messages);
}

// Builds the opening line from the parameter names in list order. Standalone scripts and languages
// without an engine class get an empty header.
std::string TKWUserScriptDef::GetScriptDefHeader(const std::string& language, const std::string& qualifier) {
  if (scriptType_ == TKWScriptType::stStandalone) return {};
  TKWScriptEngineClassRef engineClass = TCoreScripting::Provider()->FindEngineClass(language);
  if (!engineClass) return {};
  TStringList names;
  for (int32_t i = 0; i < params_->GetCount(); ++i) names.Add(params_->GetParam(i)->GetName());
  return scriptType_ == TKWScriptType::stFunction
             ? engineClass->GetActionDefScriptFunctionHeader(name_, qualifier, names)
             : engineClass->GetActionDefScriptProcHeader(name_, qualifier, names);
}

// Must test the same conditions as the header, or a script would be opened without being closed.
// Functions and procedures end with different footers.
std::string TKWUserScriptDef::GetScriptDefFooter(const std::string& language) {
  if (scriptType_ == TKWScriptType::stStandalone) return {};
  TKWScriptEngineClassRef engineClass = TCoreScripting::Provider()->FindEngineClass(language);
  if (!engineClass) return {};
  return scriptType_ == TKWScriptType::stFunction ? engineClass->GetScriptFunctionFooter()
                                                  : engineClass->GetScriptFooter();
}

}  // namespace quillon
