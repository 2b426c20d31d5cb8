// Run Action List: calls another action list of the project like a subroutine, with
// parameter values in and out, nested on the caller's stepper and thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/string_list.h"

namespace quillon {

class ITarget;
class ITargetCollection;
class ITargetDependencyRunner;
class ITargetParamValueList;

// Every call ends with this pause, so a host that shows the run keeps up with fast calls.
inline constexpr uint32_t kRunActionListPauseMs = 50;

class TRunActionListAction : public TKWAction,
                             public IKWRunActionListAction,
                             public IKWActionListReferrer,
                             public IActionSearchInternals,
                             public IActionRenameVariableReferences {
  QUILLON_ACTION(TRunActionListAction, TKWAction)

 public:
  TRunActionListAction();
  ~TRunActionListAction() override;

  static std::string GetActionName() { return "Run Action List"; }
  static std::string GetActionKeywords() { return "Call"; }
  int32_t GetHelpTopicID() override { return 1650; }
  std::string GetQuickHelpFilename() override { return "RunActionList.html"; }
  TKWActionType GetActionType() override { return atRunActionListAction; }
  bool CanRunUnderAsync() override { return true; }
  bool GetCanIgnoreFailure() override { return false; }
  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  std::string ActionListID;
  bool FailIfActionListEmpty = false;
  bool ResetDependencyChain = false;
  // Older projects stored the parameter values as name=value lines; read, never written.
  TStringList Parameters;

  std::shared_ptr<ITargetParamValueList> GetParamValues() const { return params_; }
  // One value per name=value line, without output variables.
  void SetParams(const TStringList& lines);
  // Looks the list up by name in the action's project; raises when there is none.
  void SetActionListByName(const std::string& name);
  // Output-variable names only: lines old=new.
  void RenameVariableReference(const TStringList& lines) override;
  std::unique_ptr<TStringList> GetDefinedVariables() override;

  // The last failed call's errors, not the inherited ones.
  std::string GetErrors() const override;
  std::string GetErrorActionDescription() override;

  // IKWRunActionListAction
  void SetErrorsInfo(const std::string& errorText, const std::string& failedActionDescription) override;
  std::string GetActionListID() override { return ActionListID; }
  // IActionSearchInternals: the parameter values, under the path "Parameter.Value".
  void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& report) override;
  void DoInternalReplace(const std::string& propertyPath, const std::string& searchText,
                         const std::string& replacement, bool ignoreCase) override;
  // IKWActionListReferrer
  std::string GetReferencedActionListID() override { return ActionListID; }
  void SetReferencedActionListID(const std::string& actionListID) override { ActionListID = actionListID; }

  // Serialization: the parameter values are a child object, written when there are any.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

  bool GetCanTerminate() override;
  void StopSignalled() override;

 protected:
  bool Execute() override;

 private:
  // The action lists of the action's project, or of the run's when the action has none.
  std::shared_ptr<ITargetCollection> ActionLists() const;
  std::shared_ptr<ITarget> FindActionList(const std::string& targetID) const;
  // Runs the called list through a new dependency runner; true when it succeeded or stopped
  // the whole run.
  bool Call(const std::shared_ptr<ITarget>& target, bool isAsync);

  std::shared_ptr<ITargetParamValueList> params_;
  std::mutex lock_;
  std::shared_ptr<ITargetDependencyRunner> runner_;  // guarded by lock_, only during a call
  std::atomic<bool> stopRequested_{false};
  std::string errors_;
  std::string errorActionDescription_;
};

void RegisterRunActionListAction();

}  // namespace quillon
