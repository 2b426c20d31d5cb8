#include "core/actions/standard_scripts.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/actions/action_script.h"
#include "core/base/names.h"

namespace quillon {

namespace {

struct ParamDecl {
  std::string_view name;
  TScriptParamType kind;
  std::string_view typeName;
};

struct StandardScript {
  std::string_view name;
  std::initializer_list<ParamDecl> params;
};

// Scripts created new and scripts read back declare the same parameters, so a script behaves
// the same whether or not its action was saved in between.
const StandardScript kStandardScripts[] = {
    {kBeforeActionScript, {{"Action", ptConst, ""}, {"SkipAction", ptVar, "Boolean"}}},
    {kAfterActionScript,
     {{"Action", ptConst, ""}, {"ActionResult", ptVar, "Boolean"}, {"Continue", ptVar, "Boolean"}}},
    {kOnStatusMessageScript, {{"Action", ptConst, ""}, {"StatusMessage", ptConst, "TActionStatusMessageScriptImpl"}}},
    {kOnRetryScript, {{"Action", ptConst, ""}, {"CurrentRetry", ptConst, ""}, {"AllowRetry", ptVar, "Boolean"}}},
};

std::shared_ptr<IKWActionScript> NewScript(std::string_view name) {
  auto script = CreateScriptObject();
  script->SetName(std::string(name));
  DeclareStandardScriptParams(*script);
  return script;
}

}  // namespace

void AddStandardScripts(std::vector<std::shared_ptr<IKWActionScript>>& scripts, bool isComment) {
  scripts.push_back(NewScript(kConditionScript));
  if (isComment) return;
  for (const StandardScript& standard : kStandardScripts) scripts.push_back(NewScript(standard.name));
}

bool DeclareStandardScriptParams(IKWActionScript& script) {
  const std::string name = script.GetName();
  for (const StandardScript& standard : kStandardScripts) {
    if (name != standard.name) continue;
    auto params = script.GetParams();
    params->Clear();
    for (const ParamDecl& decl : standard.params) {
      params->Add(std::string(decl.name), decl.kind)->SetTypeName(std::string(decl.typeName));
    }
    return true;
  }
  return false;
}

void AddLoadedScript(std::vector<std::shared_ptr<IKWActionScript>>& scripts,
                     const std::shared_ptr<IKWActionScript>& script, bool isComment,
                     const std::function<void(const std::shared_ptr<IKWActionScript>&)>& initialiseParams) {
  if (isComment || !script) return;
  const std::string name = script->GetName();
  auto exact = std::find_if(scripts.begin(), scripts.end(), [&](const auto& s) { return s->GetName() == name; });
  if (exact != scripts.end()) {
    *exact = script;
  } else if (std::any_of(scripts.begin(), scripts.end(), [&](const auto& s) { return SameText(s->GetName(), name); })) {
    return;
  } else {
    scripts.push_back(script);
  }
  if (!DeclareStandardScriptParams(*script) && initialiseParams) initialiseParams(script);
}

}  // namespace quillon
