#include "core/actions/root_action.h"

#include "core/base/class_answer.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/project_interface.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

// The ID is not stored: a loaded root gets a fresh object ID every time.
QUILLON_IMPLEMENT_CLASS(TRootAction) {
  c.Property("ID", &TRootAction::GetObjectID, &TRootAction::SetObjectID).Stored(false);
}

void RegisterRootAction() {
  TSerializationRegistry::RegisterClass<TRootAction>("rootaction");
  TSerializationRegistry::RegisterClassAlias(TRootAction::StaticClass(), "TKWAction");
}

namespace {

void UpdateNamespaceParents(const std::shared_ptr<IKWAction>& action) {
  // The walk visits every action of a list, several times a load: the cast is remembered per
  // class.
  if (auto* owner = ClassCast<IOwnsVariableNamespace>(action.get())) owner->UpdateNamespaceParent();
  TKWAction* node = action ? action->BaseAction() : nullptr;
  if (!node) return;
  for (int32_t i = 0; i < node->GetChildActionCount(); ++i) UpdateNamespaceParents(node->GetChildAction(i));
}

}  // namespace

void TRootAction::SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  nameSpace_ = nameSpace;
  if (nameSpace) UpdateNamespaceParents(Self());
}

std::shared_ptr<IVariableNameSpace> TRootAction::GetVariableNameSpace() {
  if (auto attached = nameSpace_.lock()) return attached;
  auto project = GetProject();
  return project ? project->GetVariables() : nullptr;
}

}  // namespace quillon
