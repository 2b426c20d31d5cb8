#include "core/variables/anti_recursion.h"

#include <algorithm>

#include "core/base/names.h"

namespace quillon {

bool TVariableAntiRecursion::TryPushVariable(const std::string& variable) {
  if (std::find(FAntiRecursionStack.begin(), FAntiRecursionStack.end(), variable) != FAntiRecursionStack.end()) {
    return false;
  }
  FAntiRecursionStack.push_back(variable);
  return true;
}

bool TVariableAntiRecursion::TryPopVariable(const std::string& variable) {
  if (FAntiRecursionStack.empty() || FAntiRecursionStack.back() != variable) return false;
  FAntiRecursionStack.pop_back();
  return true;
}

void TVariableAntiRecursion::NoteSecretRead(const std::string& variableName) {
  FSecretRead = true;
  for (const auto& known : FSecretNames) {
    if (SameText(known, variableName)) return;
  }
  FSecretNames.push_back(variableName);
}

}  // namespace quillon
