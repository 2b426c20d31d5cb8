/*
 * Fills two registries: the script host gets the language engines, and the provider gets the
 * classes that callers look up by language. The provider keeps the first class under a language
 * name and searches in registration order, so moving these calls can change which class answers.
 */
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/host/script_event_wrappers.h"
#include "core/scriptengines/javascript/js_engine.h"
#include "core/scriptengines/managed/python_script_engine.h"
#include "core/scriptengines/runtime/reg_scripting_runtime.h"
#include "core/scriptengines/vbscript/vbs_engine.h"

namespace quillon {

void RegScriptEngines() {
  vbscript::RegisterVBScriptEngine();
  javascript::RegisterJavaScriptEngine();
  RegisterScriptingRuntime();
  auto provider = TCoreScripting::Provider();
  provider->RegisterEngineClass(ScriptEngineClassOf<TKWActiveVBScriptEngine>());
  provider->RegisterEngineClass(ScriptEngineClassOf<TKWActiveJavaScriptEngine>());
  RegisterManagedScriptEngines();
  // The script host's own event wrapper classes, for hosts that route component events.
  RegisterEventWrappers();
}

}  // namespace quillon
