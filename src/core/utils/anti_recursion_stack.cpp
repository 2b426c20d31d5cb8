/*
 * Keeps the names in a vector and connects the interface to its implementation in the service
 * container; CreateStack relies on the binding that RegisterTypes makes.
 */
#include "core/utils/anti_recursion_stack.h"

#include <algorithm>

#include "core/base/names.h"
#include "core/ioc/core_ioc.h"

namespace quillon {

bool TKWAntiRecursionStack::TryPushName(const std::string& name) {
  // The whole stack is searched, not just the top, so a cycle through several names is refused
  // too.
  const bool present =
      std::any_of(FStack.begin(), FStack.end(), [&](const std::string& held) { return SameText(held, name); });
  if (present) return false;
  FStack.push_back(name);
  return true;
}

void TKWAntiRecursionStack::PopName(std::string& name) {
  name.clear();
  if (FStack.empty()) return;
  name = std::move(FStack.back());
  FStack.pop_back();
}

std::shared_ptr<IKWAntiRecursionStack> TAntiRecursionStack::CreateStack() {
  return TCoreIoC::Resolve<IKWAntiRecursionStack>();
}

void TAntiRecursionStack::RegisterTypes() {
  TCoreIoCRegister::RegisterType<IKWAntiRecursionStack, TKWAntiRecursionStack>(false);
}

}  // namespace quillon
