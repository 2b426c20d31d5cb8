/*
 * Supplies the objects a nested call needs, a dependency runner and an application instance,
 * through the container's IKWCallRunnerFactory, so that callers can resolve an interface rather
 * than name these concrete classes.
 */
#include "core/stepping/call_runner_factory.h"

#include <memory>

#include "core/actions/flowcontrol/call_runner_factory.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/stepping/application.h"
#include "core/stepping/target_dependency_runner.h"

namespace quillon {

namespace {

class TCallRunnerFactory : public IKWCallRunnerFactory {
 public:
  std::shared_ptr<ITargetDependencyRunner> NewDependencyRunner(
      const std::shared_ptr<IKWApplicationInstance>& applicationInstance, const std::shared_ptr<IKWAction>& caller,
      const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
      const std::shared_ptr<IVariableNameSpace>& variableNamespace, const std::shared_ptr<ITargetsRunning>& running,
      const std::shared_ptr<IStepper>& stepper) override {
    return std::make_shared<TTargetDependencyRunner>(applicationInstance, caller, dependencyChain, variableNamespace,
                                                     running, stepper);
  }
  std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile) override {
    // The qualified name reaches the free function; the bare name would find this method first and
    // call itself without end.
    return ::quillon::NewApplicationInstance(useLogFile);
  }
};

}  // namespace

void RegisterCallRunnerFactory() {
  // A host, or a test, that lent its own factory before start-up keeps it.
  try {
    // Resolve raises EIoCException when it can't supply a factory; that is taken as nothing bound,
    // and registration goes on below.
    if (TCoreIoC::Resolve<IKWCallRunnerFactory>()) return;
  } catch (const EIoCException&) {
  }
  TCoreIoCRegister::RegisterType<IKWCallRunnerFactory>(
      true, [] { return std::shared_ptr<IInterface>(std::make_shared<TCallRunnerFactory>()); });
}

}  // namespace quillon
