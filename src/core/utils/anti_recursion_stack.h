// A stack of names that refuses a name already on it (compared without case), for host
// programs that walk something recursive by name. Each caller uses its own instance.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

class IKWAntiRecursionStack : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F3CD465B-7A22-443F-8D8A-C1AC47243560}";
  // False, changing nothing, when the name is on the stack already.
  virtual bool TryPushName(const std::string& name) = 0;
  // The top name, taken off; empty for an empty stack.
  virtual void PopName(std::string& name) = 0;
  virtual void ClearNames() = 0;
};

// Not guarded: every resolve gives a new instance.
class TKWAntiRecursionStack : public IKWAntiRecursionStack {
 public:
  bool TryPushName(const std::string& name) override;
  void PopName(std::string& name) override;
  void ClearNames() override { FStack.clear(); }

  std::size_t Count() const { return FStack.size(); }

 private:
  std::vector<std::string> FStack;  // the top is the last element
};

class TAntiRecursionStack {
 public:
  // A new stack from the service container.
  static std::shared_ptr<IKWAntiRecursionStack> CreateStack();
  // Binds IKWAntiRecursionStack to a new TKWAntiRecursionStack per resolve.
  static void RegisterTypes();
};

}  // namespace quillon
