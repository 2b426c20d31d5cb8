#include "core/stepping/run_engine_factory.h"

#include "core/ioc/core_ioc.h"
#include "core/project/target.h"
#include "core/stepping/target_runner_thread.h"

namespace quillon {

std::shared_ptr<ITarget> TRunEngineFactory::NewBranchActionList(
    const std::string& targetID, const std::shared_ptr<IVariableNameSpace>& variableNamespace) {
  return TTarget::CreatePseudoTarget(targetID, variableNamespace);
}

std::shared_ptr<IKWBranchThread> TRunEngineFactory::NewBranchThread(
    const std::shared_ptr<IKWProject>& project, const std::shared_ptr<ITarget>& target,
    const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
    const std::shared_ptr<IVariableNameSpace>& variableNamespace,
    const std::shared_ptr<ITargetDependencyChain>& dependencyChain, const CancellationTokenPtr& token,
    TBranchEndCallback onEnd) {
  return std::make_shared<TTargetRunnerThread>(project, target, applicationInstance, variableNamespace,
                                               dependencyChain, token, std::move(onEnd));
}

void RegisterRunEngineFactory() { TCoreIoCRegister::RegisterType<IKWRunEngineFactory, TRunEngineFactory>(true); }

}  // namespace quillon
