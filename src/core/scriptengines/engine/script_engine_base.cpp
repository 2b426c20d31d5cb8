/*
 * Holds the action binding, the locked flag and the log path shared by engines of different
 * languages; the action and the flag have separate mutexes, and SendLogMessage works on its own
 * reference, so no lock is held while the action handles a message.
 */
#include "core/scriptengines/engine/script_engine_base.h"

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/variables_script_object.h"

namespace quillon {

TKWScriptEngine::TKWScriptEngine(TKWScriptEngineClassRef engineClass)
    : FClass(std::move(engineClass)), FVariablesDisp(TCoreIoC::Resolve<IVariablesScriptObject>()) {}

void TKWScriptEngine::SetAction(const std::shared_ptr<IKWAction>& action) {
  {
    std::lock_guard guard(FActionLock);
    FAction = action;
  }
  FVariablesDisp->SetAction(action);
}

std::shared_ptr<IKWAction> TKWScriptEngine::GetAction() {
  std::lock_guard guard(FActionLock);
  return FAction;
}

// Only sets a flag and does not count: after two Lock calls a single UnLock clears it.
void TKWScriptEngine::Lock() {
  std::lock_guard guard(FLock);
  FLocked = true;
}

void TKWScriptEngine::UnLock() {
  std::lock_guard guard(FLock);
  FLocked = false;
}

bool TKWScriptEngine::GetLocked() {
  std::lock_guard guard(FLock);
  return FLocked;
}

void TKWScriptEngine::SendLogMessage(const std::string& text, TStatusTag tag) {
  if (auto action = GetAction()) action->SendMessage(text, tag);
}

// With the separator ", " the entries "a=1" and "b" give "a, b"; the name ends at the first equals
// sign.
std::string GenerateParameterString(const TStringList& params, const std::string& separator) {
  std::string result;
  for (int i = 0; i < params.Count(); ++i) {
    if (i > 0) result += separator;
    const std::string& entry = params[i];
    const auto equals = entry.find('=');
    result += equals == std::string::npos ? entry : entry.substr(0, equals);
  }
  return result;
}

}  // namespace quillon
