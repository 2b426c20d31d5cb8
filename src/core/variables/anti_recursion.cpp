#include "core/variables/anti_recursion.h"

#include <algorithm>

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

}  // namespace quillon
