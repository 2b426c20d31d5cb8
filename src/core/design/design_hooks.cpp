/*
 * Keeps the host's two callbacks in one process-wide record guarded by a mutex and hands out
 * copies of them, so that a callback runs with the lock released and may itself install or clear a
 * hook.
 */
#include "core/design/design_hooks.h"

#include <mutex>
#include <utility>

namespace quillon {
namespace {

struct THooks {
  std::mutex mutex;
  TKWShowActionPropertiesMethod showActionProperties;
  TEditTextFieldFunc editTextField;
};

THooks& Hooks() {
  // Built on first use, so a hook may be installed even during another file's static
  // initialisation.
  static THooks hooks;
  return hooks;
}

}  // namespace

TKWShowActionPropertiesMethod KWShowActionPropertiesMethod() {
  std::lock_guard lock(Hooks().mutex);
  return Hooks().showActionProperties;
}

void SetKWShowActionPropertiesMethod(TKWShowActionPropertiesMethod method) {
  std::lock_guard lock(Hooks().mutex);
  Hooks().showActionProperties = std::move(method);
}

TEditTextFieldFunc EditTextFieldFunc() {
  std::lock_guard lock(Hooks().mutex);
  return Hooks().editTextField;
}

void SetEditTextFieldFunc(TEditTextFieldFunc func) {
  std::lock_guard lock(Hooks().mutex);
  Hooks().editTextField = std::move(func);
}

bool EditTextField(TObject* owner, std::string& text, bool usePercent, bool useCurrentForEvaluation,
                   const std::shared_ptr<IStringExpand>& expander, int cursorPosition) {
  // The local copy stays callable to the end of the call, even if another thread replaces the hook
  // meanwhile.
  const TEditTextFieldFunc func = EditTextFieldFunc();
  if (!func) return false;
  return func(owner, text, usePercent, useCurrentForEvaluation, expander, cursorPosition);
}

}  // namespace quillon
