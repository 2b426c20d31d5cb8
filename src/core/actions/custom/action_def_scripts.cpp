// The default event scripts an action type gets from its kind and base type.
#include <string>

#include "core/actions/custom/action_def.h"
#include "core/actions/custom/kind_tables.h"
#include "core/actions/default_action_scripts.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/script_engine.h"

namespace quillon {

namespace {

constexpr std::string_view kCommonScriptName = "CommonScript";

// A language without a registered engine still gets a comment token, "#", so building the scripts
// does not depend on the engine being there.
std::string CommentTokenOf(const std::string& language) {
  if (TKWScriptEngineClassRef engineClass = TCoreScripting::Provider()->FindEngineClass(language)) {
    return engineClass->GetCommentToken();
  }
  return "#";
}

}  // namespace

// Starts from an empty list, so edited texts are lost. Script kinds get one script for each entry
// of the base type's table and then "CommonScript" at the end; a COM or .NET kind gets
// "CommonScript" alone.
void TKWUserActionDef::RebuildDefaultScripts() {
  scripts_.Clear();
  const std::string token = CommentTokenOf(scriptLanguage_);
  if (actionImplType_ == atScript || actionImplType_ == atRuntimeScript) {
    for (const TKWDefaultScript& script : DefaultScriptsOf(baseType_)) AddDefaultScript(script.name, script.type);
  }
  auto common = TCoreIoC::Resolve<IKWUserScriptDef>();
  common->SetName(std::string(kCommonScriptName));
  // The standalone type is what makes GetCommonScriptText pick this script up.
  common->SetScriptType(TKWScriptType::stStandalone);
  // Run-time script engines do not run the property-page scripts, so the text says so.
  common->SetScript(token + (scriptLanguage_ == "PowerShell"
                                 ? "Any script in here is available to the other script events for this action, "
                                   "however not the UI events!"
                                 : "Any script in here is available to the other script events for this action"));
  scripts_.Add(common);
}

void TKWUserActionDef::AddDefaultScript(std::string_view name, TKWScriptType type) {
  auto script = TCoreIoC::Resolve<IKWUserScriptDef>();
  script->SetName(std::string(name));
  script->SetScript(KWDefaultActionScriptProvider()->GetDefaultScript(
      scriptLanguage_, std::string(KWUserActionBaseTypeIdentifier(baseType_)), std::string(name)));
  script->SetScriptType(type);
  scripts_.Add(script);
  // Comes after SetName because the parameters are found by script name. The list holds the same
  // object, so adding it first does no harm.
  InitialiseScriptParams(*script);
}

void TKWUserActionDef::InitialiseScriptParams(IKWUserScriptDef& script) {
  // Only the script kinds run event scripts; a COM or .NET type's scripts take nothing.
  if (actionImplType_ != atScript && actionImplType_ != atRuntimeScript) return;
  auto params = script.GetParams();
  for (const TKWDefaultScriptParam& param : DefaultScriptParams(baseType_, script.GetName())) {
    params->AddParam(std::string(param.name), param.direction);
  }
}

TKWUserActionDef::TScript TKWUserActionDef::FindScript(std::string_view name, bool copy) {
  TScript script = scripts_.Find(name, [](IKWUserScriptDef& s) { return s.GetName(); });
  // An unknown name gives null with or without copy; the check keeps Clone from being called on
  // it.
  return copy && script ? script->Clone() : script;
}

// Goes by type and not by name, so any standalone script loaded from a file counts as well. The
// texts are joined in list order with nothing between them.
std::string TKWUserActionDef::GetCommonScriptText() {
  std::string text;
  for (const TScript& script : scripts_.Items()) {
    if (script->GetScriptType() == TKWScriptType::stStandalone) text += script->GetScript();
  }
  return text;
}

}  // namespace quillon
