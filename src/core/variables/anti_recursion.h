// The stack of variable keys under evaluation that one expansion carries, so that a variable
// whose value leads back to itself is detected instead of looping.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

class IVariableAntiRecursion : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{24810E90-97E6-47AB-982C-19846B087873}";

  // False, leaving the stack as it is, when the key is already on it (exact comparison).
  virtual bool TryPushVariable(const std::string& variable) = 0;
  // Pops only when the key is on top; false otherwise and on an empty guard.
  virtual bool TryPopVariable(const std::string& variable) = 0;
};

// Belongs to one expansion on one thread, so it takes no lock. Users push lower-cased keys.
class TVariableAntiRecursion : public IVariableAntiRecursion {
 public:
  static std::shared_ptr<IVariableAntiRecursion> Create() { return std::make_shared<TVariableAntiRecursion>(); }

  bool TryPushVariable(const std::string& variable) override;
  bool TryPopVariable(const std::string& variable) override;

  std::size_t Depth() const noexcept { return FAntiRecursionStack.size(); }

 private:
  std::vector<std::string> FAntiRecursionStack;
};

}  // namespace quillon
