/*
 * Registers the script text and its language as serialized properties of TKWProjectGlobalScript,
 * so that both travel with the project.
 */
#include "core/project/project_global_script.h"

#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWProjectGlobalScript) {
  c.Property("Script", &TKWProjectGlobalScript::ScriptValue, &TKWProjectGlobalScript::SetScript)
      .TypeName("TScriptProperty");
  c.Property("ScriptLanguage", &TKWProjectGlobalScript::LanguageValue, &TKWProjectGlobalScript::SetScriptLanguage);
}

}  // namespace quillon
