#include "core/actions/flowcontrol/group_action.h"

#include "core/actions/action_service.h"
#include "core/actions/action_summary.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/anti_recursion.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TGroupAction) {
  ActionSummary(c, "Holds actions so they can be folded, enabled, disabled or retried together. Its children run in "
                   "order.");
  c.SerializeAs("action.group");
}

TGroupAction::TGroupAction() : nameSpace_(TCoreIoC::Resolve<IVariableNameSpace>()) {
  nameSpace_->SetNameSpaceScope(vtLocal);
  nameSpace_->SetName("Local");
}

TGroupAction::~TGroupAction() {
  try {
    nameSpace_->SetParentNamespace(nullptr);
  } catch (...) {
  }
}

void TGroupAction::SetNamespaceName(const std::string& name) { nameSpace_->SetName(name); }

void TGroupAction::SetParent(const std::shared_ptr<IKWAction>& parent) {
  TKWAction::SetParent(parent);
  // Setting a parent re-links through HandleParentChanged; losing one does not.
  if (!parent) UpdateNamespaceParent();
}

void TGroupAction::UpdateNamespaceParent() {
  const std::shared_ptr<IKWAction> parentAction = GetParent();
  TKWAction* parent = parentAction ? parentAction->BaseAction() : nullptr;
  nameSpace_->SetParentNamespace(parent ? parent->GetVariableNameSpace() : nullptr);
}

void TGroupAction::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& variable : nameSpace_->Variables()) {
    if (auto serializable = std::dynamic_pointer_cast<ISerializable>(variable)) proc(serializable);
  }
  TKWAction::GetChildren(proc);
}

void TGroupAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  if (auto variable = std::dynamic_pointer_cast<IVariable>(child)) nameSpace_->AddVariable(variable);
}

bool TGroupAction::ActionHasVariables() { return nameSpace_->GetCount() > 0; }

std::unique_ptr<TStringList> TGroupAction::GetDefinedVariables() {
  auto list = std::make_unique<TStringList>();
  for (const auto& variable : nameSpace_->Variables()) list->Add(variable->GetName());
  return list;
}

void TGroupAction::ResetLocalVariablesEx(bool raiseErrors) {
  nameSpace_->ResetVariables(
      [this](bool useDefault, const std::shared_ptr<IVariableNameSpace>& ns, const TAntiRecursionPtr& antiRecursion,
             const std::string& value,
             bool raise) { return ExpandExpressionFunc(useDefault, ns, antiRecursion, value, raise); },
      TVariableAntiRecursion::Create(), raiseErrors, {}, true);
}

void TGroupAction::DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& report) {
  for (const auto& variable : nameSpace_->Variables()) {
    const std::string name = variable->GetName();
    if (test(name)) report("Variable.Name", name);
    const std::string value = variable->GetDefaultValue();
    if (test(value)) report("Variable: " + name + ".DefaultValue", value);
  }
}

void TGroupAction::DoInternalReplace(const std::string& propertyPath, const std::string& searchText,
                                     const std::string& replacement, bool ignoreCase) {
  const size_t dot = propertyPath.find('.');
  if (dot == std::string::npos) return;
  if (!SameText(propertyPath.substr(0, dot), "LocalVariable") ||
      !SameText(propertyPath.substr(dot + 1), "DefaultValue")) {
    return;
  }
  for (const auto& variable : nameSpace_->Variables()) {
    const std::string value = variable->GetDefaultValue();
    if (ignoreCase ? SameText(value, searchText) : value == searchText) variable->SetDefaultValue(replacement);
  }
}

void RegisterGroupAction() {
  ActionService()->RegisterActionType("Flow Control", ActionClassOf<TGroupAction>(), "HACTION_GROUP");
  TSerializationRegistry::RegisterClass<TGroupAction>();
}

}  // namespace quillon
