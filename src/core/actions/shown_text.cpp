#include "core/actions/shown_text.h"

#include "core/actions/base_action.h"
#include "core/base/shown_name.h"
#include "core/utils/string_replace.h"
#include "core/variables/step_secret_scope.h"

namespace quillon {

std::string ShownText(TKWAction& action, const std::string& text, const std::string& expanded) {
  if (!TStepSecretScope::SecretRead()) return expanded;
  return action.SafeExpandExpression(text, false);
}

std::string ShownDerivedText(TKWAction& action, const std::string& value, const std::string& text,
                             const std::string& expanded) {
  if (!TStepSecretScope::SecretRead()) return value;
  const std::string shown = action.SafeExpandExpression(text, false);
  // A name under the expanded path keeps its own part; the path reads as displayed.
  if (!expanded.empty() && value.starts_with(expanded)) return shown + value.substr(expanded.size());
  // A name matched by a pattern: only the folder can be swapped, and only when the secret lies
  // in the folder rather than in the pattern the name matched.
  const std::size_t cut = expanded.find_last_of('/');
  const std::size_t shownCut = shown.find_last_of('/');
  if (cut != std::string::npos && shownCut != std::string::npos &&
      expanded.compare(cut, std::string::npos, shown, shownCut, std::string::npos) == 0 &&
      value.compare(0, cut + 1, expanded, 0, cut + 1) == 0) {
    return shown.substr(0, shownCut + 1) + value.substr(cut + 1);
  }
  return "*****";
}

std::string ShownPath(TKWAction& action, const std::string& text, const std::string& expanded) {
  return ShownName(ShownText(action, text, expanded));
}

std::string ShownDerivedPath(TKWAction& action, const std::string& value, const std::string& text,
                             const std::string& expanded) {
  return ShownName(ShownDerivedText(action, value, text, expanded));
}

std::string ShownMessage(TKWAction& action, std::string message, std::initializer_list<TExpansion> expansions) {
  if (!TStepSecretScope::SecretRead()) return message;
  for (const TExpansion& expansion : expansions) {
    if (expansion.Expanded.empty()) continue;
    const std::string shown = action.SafeExpandExpression(expansion.Text, false);
    if (shown == expansion.Expanded) continue;
    message = FastReplace(message, expansion.Expanded, shown, true);
    // A file error quotes its name with the control characters written out.
    const std::string written = ShownName(expansion.Expanded);
    if (written != expansion.Expanded) message = FastReplace(message, written, ShownName(shown), true);
  }
  return message;
}

}  // namespace quillon
