// TKWProject's validation of its actions into a validation error list.
#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/project/project.h"
#include "core/serialization/project_object_list.h"

namespace quillon {

std::shared_ptr<IKWActionValidateErrorList> TKWProject::ValidateProject(
    const std::shared_ptr<IKWApplicationInstance>& appInstance) {
  Bind();
  auto errors = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  auto objects = GetProjectObjectList();
  for (int i = 0; i < objects->Get_Count(); ++i) {
    auto object = objects->ProjectObjects(i);
    const std::string name = object->Get_Name();
    // The clash is reported on the first list's root action, as a project object has no action of
    // its own. Without any list there is nothing to attach it to, so the object is passed over.
    if (!FVariables->IsVariableDefined(name) || FActionLists->GetCount() == 0) continue;
    auto entry = errors->AddActionValidationError(FActionLists->GetListByIndex(0)->GetRootAction());
    entry->AddError("\"" + name + "\"",
                    object->Get_Category() + " \"" + name + "\"  has the same name as a Tessera variable.", nullptr);
  }
  for (int i = 0; i < FActionLists->GetCount(); ++i) {
    auto list = FActionLists->GetListByIndex(i);
    // Names the current list before its actions are validated, so that the errors they add can be
    // told apart by list.
    errors->SetActionList(list->GetTargetID(), list->GetListName());
    list->ValidateActionList(appInstance, errors);
  }
  return errors;
}

std::shared_ptr<IKWActionValidateErrorList> TKWProject::ValidateSelectedActions(
    const std::shared_ptr<IKWApplicationInstance>& appInstance, const std::vector<std::shared_ptr<IKWAction>>& actions,
    bool includeChildren) {
  auto errors = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  for (const auto& action : actions) {
    // A null pointer or an action that is no TKWAction fails the cast and is skipped without an
    // entry. The findings travel in errors, so the returned value is not needed.
    if (auto* base = dynamic_cast<TKWAction*>(action.get())) base->InternalValidate(appInstance, errors, includeChildren);
  }
  return errors;
}

}  // namespace quillon
