// The invisible root of an action list's tree: the action list's variables hang here, so every
// action below finds them through its parent chain.
#pragma once

#include <memory>

#include "core/actions/base_action.h"

namespace quillon {

class IVariableNameSpace;

class TRootAction : public TKWAction, public IRootAction {
  QUILLON_ACTION(TRootAction, TKWAction)

 public:
  // Holds the namespace weakly and has every action below that owns a namespace of its own
  // re-link it to the new chain (the root first, then each child's subtree in order).
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  // The attached namespace while it lives, else the project's.
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override;

 private:
  std::weak_ptr<IVariableNameSpace> nameSpace_;
};

// Registers the root action for reading and writing as "rootaction"; project files that stored
// the root under the base action's class name read it as a root action too.
void RegisterRootAction();

}  // namespace quillon
