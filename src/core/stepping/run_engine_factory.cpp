/*
 * Implements the factory through which code that knows only the interfaces obtains the engine's
 * concrete objects. Each method forwards its arguments to one constructor or creation function and
 * keeps nothing, so the factory has no state of its own and one instance can serve many callers.
 * The registration function at the end binds the interface to this class and has to run before
 * anything resolves the factory from the container.
 */
#include "core/stepping/run_engine_factory.h"

#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/target.h"
#include "core/stepping/application.h"
#include "core/stepping/target_dependency_runner.h"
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

std::shared_ptr<ITargetDependencyRunner> TRunEngineFactory::NewDependencyRunner(
    const std::shared_ptr<IKWApplicationInstance>& applicationInstance, const std::shared_ptr<IKWAction>& caller,
    const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
    const std::shared_ptr<IVariableNameSpace>& variableNamespace, const std::shared_ptr<ITargetsRunning>& running,
    const std::shared_ptr<IStepper>& stepper) {
  return std::make_shared<TTargetDependencyRunner>(applicationInstance, caller, dependencyChain, variableNamespace,
                                                   running, stepper);
}

std::shared_ptr<IKWApplicationInstance> TRunEngineFactory::NewApplicationInstance(bool useLogFile) {
  // The leading :: selects the free function of the namespace. An unqualified call would find this
  // member first and recurse without end.
  return ::quillon::NewApplicationInstance(useLogFile);
}

void RegisterRunEngineFactory() {
  // Registered first and refused when taken: at a process's start nothing is registered yet, and
  // a raised exception there would cost every start the unwinder's first use.
  try {
    // Only EIoCException is absorbed here; any other exception type travels on to the caller of
    // the registration.
    TCoreIoCRegister::RegisterType<IKWRunEngineFactory, TRunEngineFactory>(true);
  } catch (const EIoCException&) {
    // A host's or a test's own factory stays.
  }
}

}  // namespace quillon
