// The run context that the action-list runner hands to a running action: every message,
// progress report, pause, log title and script call of the action goes through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/id_text.h"
#include "core/base/interface.h"
#include "core/types/action_types.h"

namespace quillon {

class IKWAction;
class IKWProject;
class IKWApplicationInstance;
class ITargetDependencyChain;
class IStepper;
class ITargetsRunning;
class ITarget;
class TVariant;

// The action passes itself wherever an action is asked for. The operations keep the order in
// which the runner implements them.
class IKWActionContext : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{47E21D1F-09B8-4AC4-A4D8-77D861866C2C}";
  using ActionRef = const std::shared_ptr<IKWAction>&;

  virtual void SendProgress(ActionRef action, const std::string& statusText, int32_t progress) = 0;
  // The text is handed over: the message that carries it takes it as it is.
  virtual void SendMessage(ActionRef action, std::string text, TStatusTag tag) = 0;
  virtual void SendMetricInt(ActionRef action, const std::string& category, const std::string& metric,
                             int32_t value, bool singleton) = 0;
  virtual void SendMetricString(ActionRef action, const std::string& category,
                                const std::string& metric, const std::string& value,
                                bool singleton) = 0;
  virtual void SendActionGroupEndMessage(ActionRef action, bool result) = 0;
  virtual void SendActionPausingMessage(ActionRef action) = 0;
  virtual void SendActionContinuingMessage(ActionRef action) = 0;
  virtual void SendSetLogTitleMessage(const std::string& title) = 0;
  virtual void SendSetActionLogTitleMessage(ActionRef action, const std::string& title) = 0;
  virtual void SendExportLogMessage() = 0;
  virtual void SendStartMessageGroup(ActionRef action, const std::string& groupName,
                                     TMessageGroupType groupType, TStatusTag tag) = 0;
  virtual void SendEndMessageGroup(ActionRef action, TStatusTag tag) = 0;
  virtual std::shared_ptr<IKWProject> GetProject() = 0;
  virtual std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() = 0;
  virtual std::shared_ptr<ITargetDependencyChain> GetDependencyChain() = 0;
  virtual std::shared_ptr<IStepper> GetStepper() = 0;
  virtual std::shared_ptr<ITargetsRunning> GetRunningList() = 0;
  virtual bool GetEnableBreakPoints() = 0;
  // Runs the action's named event script with the parameter values already set on it;
  // false when the script could not be run.
  virtual bool ExecuteScript(ActionRef action, const std::string& scriptName,
                             TVariant& scriptResult) = 0;
  // Runs the method on the host's main thread and returns after it ran.
  virtual void Synchronize(const std::function<void()>& method) = 0;
  virtual std::string GetCurrentActionListID() = 0;
  // The same identity, into id: the runner's own context hands it over as it holds it, so an
  // action that keeps it at every run need not read it back from its text.
  virtual void CopyCurrentActionListID(TIdText& id) { id.Assign(GetCurrentActionListID()); }
  virtual bool GetIsAsync() = 0;
  // The named lock that serialises parallel branches.
  virtual void LockObject(const std::string& lockID) = 0;
  virtual void UnLockObject(const std::string& lockID) = 0;
  virtual std::shared_ptr<ITarget> GetCurrentActionList() = 0;
  virtual bool GetBuildStoppedResult() = 0;
  virtual bool GetBuildStopped() = 0;
  virtual bool GetExceptionOccurred() = 0;
  virtual int32_t GetCallDepth() = 0;
  virtual void SetCallDepth(int32_t depth) = 0;
};

}  // namespace quillon
