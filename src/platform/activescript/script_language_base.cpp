/*
 * Carries the state handling common to script languages and leaves compiling and running to Run,
 * CheckSyntax and CloseLanguage. Code parsed before the engine is started waits in pending_, and
 * SetScriptState runs it in order on the change to a running state. After Close, calls that need
 * an open engine answer E_UNEXPECTED.
 */
#include "platform/activescript/script_language_base.h"

#include <utility>

namespace quillon {

namespace {

bool ScriptRunning(TScriptState state) { return state == SCRIPTSTATE_STARTED || state == SCRIPTSTATE_CONNECTED; }

}  // namespace

HRESULT TScriptLanguageBase::SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) {
  site_ = site;
  return S_OK;
}

HRESULT TScriptLanguageBase::GetScriptState(TScriptState& state) {
  state = scriptState_;
  return S_OK;
}

HRESULT TScriptLanguageBase::SetScriptState(TScriptState state) {
  if (!IsOpen()) return E_UNEXPECTED;
  if (state == SCRIPTSTATE_CLOSED) return Close();
  scriptState_ = state;
  if (!ScriptRunning(state)) return S_OK;
  std::vector<Pending> pending;
  // Emptying pending_ first means a block that re-enters SetScriptState cannot run the queue twice
  // or disturb this loop.
  pending.swap(pending_);
  for (const Pending& block : pending) {
    // Other failures do not stop the loop; an interruption does, and the blocks after it are
    // dropped.
    if (Run(block.code, block.startingLine, 0, nullptr, nullptr) == SCRIPT_E_INTERRUPTED) return SCRIPT_E_INTERRUPTED;
  }
  return S_OK;
}

HRESULT TScriptLanguageBase::Close() {
  scriptDispatch_.reset();
  // The site is released after this call, so site_ is still set while the language shuts down.
  CloseLanguage();
  pending_.clear();
  site_.reset();
  scriptState_ = SCRIPTSTATE_CLOSED;
  return S_OK;
}

HRESULT TScriptLanguageBase::ParseScriptText(std::string_view code, std::string_view, uint32_t,
                                             uint32_t startingLine, uint32_t flags, TVariant* result,
                                             TExcepInfo* excepInfo) {
  if (!IsOpen()) return E_UNEXPECTED;
  if (result) *result = TVariant();
  std::string text(code);
  if (flags & SCRIPTTEXT_CHECKONLY) return CheckSyntax(text, startingLine, excepInfo);
  // Expressions run at once because the caller wants the value. For queued text, S_OK does not
  // mean that it compiled.
  if (!ScriptRunning(scriptState_) && !(flags & SCRIPTTEXT_ISEXPRESSION)) {
    pending_.push_back({std::move(text), startingLine});
    return S_OK;
  }
  return Run(text, startingLine, flags, result, excepInfo);
}

HRESULT TScriptLanguageBase::GetScriptDispatch(std::string_view, std::shared_ptr<IDispatch>& dispatch) {
  if (!IsOpen()) return E_UNEXPECTED;
  if (!scriptDispatch_) scriptDispatch_ = MakeScriptDispatch();
  dispatch = scriptDispatch_;
  return S_OK;
}

}  // namespace quillon
