// What the calling actions (Run Action List, Include Project) ask the run engine to make
// without including it: a dependency runner for a nested run on the caller's stepper, and the
// application instance an included project loads into. The run engine registers the factory
// at start-up.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IKWAction;
class IKWApplicationInstance;
class IStepper;
class ITargetDependencyChain;
class ITargetDependencyRunner;
class ITargetsRunning;
class IVariableNameSpace;

class IKWCallRunnerFactory : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2F7A9C14-6B3E-4D58-A1C0-93E5B7D24F61}";

  // A runner for one nested run: an empty chain starts a fresh one.
  virtual std::shared_ptr<ITargetDependencyRunner> NewDependencyRunner(
      const std::shared_ptr<IKWApplicationInstance>& applicationInstance, const std::shared_ptr<IKWAction>& caller,
      const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
      const std::shared_ptr<IVariableNameSpace>& variableNamespace, const std::shared_ptr<ITargetsRunning>& running,
      const std::shared_ptr<IStepper>& stepper) = 0;
  // A new, empty application instance; useLogFile false: it keeps no run log of its own.
  virtual std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile) = 0;
};

}  // namespace quillon
