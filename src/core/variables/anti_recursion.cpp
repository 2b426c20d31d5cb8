/*
 * Stacks the keys under evaluation, the first four in a fixed array and the rest in a vector, with
 * depth_ telling which slots are live.
 */
#include "core/variables/anti_recursion.h"

#include "core/base/names.h"

namespace quillon {

bool TVariableAntiRecursion::TryPushVariable(const std::string& variable) {
  for (std::size_t i = 0; i < depth_; ++i) {
    if (At(i) == variable) return false;
  }
  if (depth_ < kInPlace) {
    inPlace_[depth_] = variable;
  } else {
    deeper_.push_back(variable);
  }
  ++depth_;
  return true;
}

bool TVariableAntiRecursion::TryPopVariable(const std::string& variable) {
  if (depth_ == 0 || At(depth_ - 1) != variable) return false;
  --depth_;
  // depth_ is already lowered: going from 5 to 4 removes index 4, the first key held in deeper_.
  if (depth_ >= kInPlace) deeper_.pop_back();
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
