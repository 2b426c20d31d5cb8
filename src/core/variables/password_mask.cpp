/*
 * Collects the readable, non-empty values of the password variables, then replaces each of them in
 * the text.
 */
#include "core/variables/password_mask.h"

#include <algorithm>
#include <vector>

#include "core/utils/secret_text.h"
#include "core/utils/string_replace.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

std::string MaskPasswordValues(IVariableNameSpace* nameSpace, std::string text) {
  if (!nameSpace || text.empty()) return text;
  std::vector<std::string> secrets;
  for (const auto& variable : nameSpace->AllVariables(TVariableScopes{})) {
    // Either the password flag or the password type is enough to have the value hidden.
    if (!variable->GetIsPassword() && variable->GetVariableType() != btPassword) continue;
    try {
      std::string value = variable->GetAsString(TVariableAntiRecursion::Create(), false);
      if (!value.empty()) secrets.push_back(std::move(value));
    } catch (const std::exception&) {
      // A value that cannot be read cannot be quoted either.
    }
  }
  // With "abc" and "abcdef" the longer goes first; the other order would turn "abcdef" into
  // "*****def" and show its tail.
  std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : secrets) text = FastReplace(text, secret, std::string(kSecretMask), true);
  return text;
}

}  // namespace quillon
