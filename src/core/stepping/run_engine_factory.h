// The run engine's answer to what actions ask it to make (branch threads and their lists,
// dependency runners of nested calls, instances of included projects), registered with the
// service container at engine start-up.
#pragma once

#include <memory>
#include <string>

#include "core/contracts/run_engine_factory_interface.h"

namespace quillon {

class TRunEngineFactory : public IKWRunEngineFactory {
 public:
  std::shared_ptr<ITarget> NewBranchActionList(
      const std::string& targetID, const std::shared_ptr<IVariableNameSpace>& variableNamespace) override;
  std::shared_ptr<IKWBranchThread> NewBranchThread(const std::shared_ptr<IKWProject>& project,
                                                   const std::shared_ptr<ITarget>& target,
                                                   const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
                                                   const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                   const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
                                                   const CancellationTokenPtr& token, TBranchEndCallback onEnd) override;
  std::shared_ptr<ITargetDependencyRunner> NewDependencyRunner(
      const std::shared_ptr<IKWApplicationInstance>& applicationInstance, const std::shared_ptr<IKWAction>& caller,
      const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
      const std::shared_ptr<IVariableNameSpace>& variableNamespace, const std::shared_ptr<ITargetsRunning>& running,
      const std::shared_ptr<IStepper>& stepper) override;
  std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile) override;
};

// IKWRunEngineFactory to TRunEngineFactory, one for the process, unless a host or a test lent
// its own before start-up.
void RegisterRunEngineFactory();

}  // namespace quillon
