// The dependency runner as the actions that call other action lists see it: it runs a list's
// dependencies, each at most once per call chain, and then the list itself, on the caller's
// stepper. The run engine implements it; actions get one from the engine's factory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IKWAction;
class IKWApplicationInstance;
class IKWProject;
class IStepper;
class IStepperTarget;
class ITarget;
class ITargetParamValueList;

// Runs a method on the host's main thread and returns when it has run.
using TSyncMethod = std::function<void(const std::function<void()>& method)>;

class ITargetDependencyRunner : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E9558BE6-A83A-4608-AFEC-505A30EA7281}";

  // The values for the parameters of the runner's own list.
  virtual std::shared_ptr<ITargetParamValueList> GetParamValues() = 0;
  virtual void SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) = 0;
  // Whether a breakpoint stops the run before the action.
  virtual bool CheckBreakCondition(const std::shared_ptr<IKWAction>& action) = 0;
  // The runner as the stepper drives it.
  virtual std::shared_ptr<IStepperTarget> GetDebugTarget() = 0;
  // What the last run left behind.
  virtual std::string GetErrorActionID() = 0;
  virtual std::string GetErrors() = 0;
  virtual std::string GetErrorActionDescription() = 0;
  virtual int32_t GetErrorActionInstance() = 0;
  virtual std::shared_ptr<ITarget> GetTarget() = 0;
  // Also gives the list the calling action's instance ID as its parent instance.
  virtual void SetTarget(const std::shared_ptr<ITarget>& value) = 0;
  virtual bool GetEnableBreakPoints() = 0;
  virtual void SetEnableBreakPoints(bool value) = 0;
  virtual bool GetIsAsync() = 0;
  virtual void SetIsAsync(bool value) = 0;
  virtual int32_t GetCallDepth() = 0;
  virtual void SetCallDepth(int32_t value) = 0;
  virtual TSyncMethod GetSyncMethod() = 0;
  virtual void SetSyncMethod(TSyncMethod value) = 0;
  virtual bool GetScriptDebuggerEnable() = 0;
  virtual void SetScriptDebuggerEnable(bool value) = 0;
  virtual std::shared_ptr<IKWAction> GetNextAction() = 0;
  virtual void SetNextAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SetProject(const std::shared_ptr<IKWProject>& project) = 0;
  virtual void SetDebugger(const std::shared_ptr<IStepper>& stepper) = 0;
  virtual void SetApplication(const std::shared_ptr<IKWApplicationInstance>& application) = 0;
  virtual void SendSetLogTitleMessage(const std::string& title) = 0;
  // Stopped, with no next action.
  virtual void Reset() = 0;
  virtual bool TrySetNextActionToFirstAction() = 0;
};

}  // namespace quillon
