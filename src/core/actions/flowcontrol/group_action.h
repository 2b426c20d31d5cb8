// "Action Group": gathers child actions under one node and gives them a namespace of their own
// for local variables, reset to their defaults before each run of the group.
#pragma once

#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

class TGroupAction : public TKWAction, public IActionSearchInternals, public IOwnsVariableNamespace {
  QUILLON_ACTION(TGroupAction, TKWAction)

 public:
  TGroupAction();
  ~TGroupAction() override;

  static std::string GetActionName() { return "Action Group"; }
  int32_t GetHelpTopicID() override { return 508; }
  std::string GetQuickHelpFilename() override { return "ActionGroup.html"; }

  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override { return nameSpace_; }
  void SetParent(const std::shared_ptr<IKWAction>& parent) override;
  void HandleParentChanged() override { UpdateNamespaceParent(); }
  void UpdateNamespaceParent() override;

  // Local variables, stored as child objects before the child actions.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  bool ActionHasVariables() override;
  std::unique_ptr<TStringList> GetDefinedVariables() override;
  void ResetLocalVariables() override { ResetLocalVariablesEx(true); }
  // The group's own variables back to their expanded defaults; parents are left alone.
  void ResetLocalVariablesEx(bool raiseErrors) override;

  // Search and replace for the editor in the local variables.
  void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& report) override;
  void DoInternalReplace(const std::string& propertyPath, const std::string& searchText,
                         const std::string& replacement, bool ignoreCase) override;

 protected:
  bool Execute() override { return true; }
  // The Async Action Group names its namespace after itself.
  void SetNamespaceName(const std::string& name);

 private:
  std::shared_ptr<IVariableNameSpace> nameSpace_;
};

void RegisterGroupAction();

}  // namespace quillon
