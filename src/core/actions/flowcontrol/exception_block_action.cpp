#include "core/actions/flowcontrol/exception_block_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_list_edits.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWExceptionBlockAction) {}

namespace {

// Comments and disabled actions may sit between the parts of a block.
bool CountsInBlock(const std::shared_ptr<IKWAction>& action) {
  return action->GetEnabled() && action->GetActionType() != atCommentAction;
}

std::shared_ptr<IKWAction> Step(const std::shared_ptr<IKWAction>& action, bool forward) {
  TKWAction* node = action ? action->BaseAction() : nullptr;
  if (!node) return nullptr;
  return forward ? node->GetNextSibling() : node->GetPrevSibling();
}

std::shared_ptr<IKWAction> NearestInBlock(const std::shared_ptr<IKWAction>& action, bool forward) {
  for (auto sibling = Step(action, forward); sibling; sibling = Step(sibling, forward)) {
    if (CountsInBlock(sibling)) return sibling;
  }
  return nullptr;
}

}  // namespace

bool IsActionOfType(const std::shared_ptr<IKWAction>& action, TKWActionType type) {
  return action && action->GetActionType() == type;
}

std::shared_ptr<IKWAction> TKWExceptionBlockAction::NextBlockSibling(const std::shared_ptr<IKWAction>& action) const {
  return NearestInBlock(action, true);
}

std::shared_ptr<IKWAction> TKWExceptionBlockAction::PrevBlockSibling(const std::shared_ptr<IKWAction>& action) const {
  return NearestInBlock(action, false);
}

bool TKWExceptionBlockAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  try {
    CheckProjectStructure();
    return true;
  } catch (const EProjectStructure& e) {
    if (error) error->AddError("Project Structure", e.Message(), nullptr);
    return false;
  }
}

bool TKWExceptionBlockAction::StructureIsSound() {
  // Read before the walk: an edit made while it runs leaves the answer unremembered.
  const uint64_t edits = ActionListEditCount();
  if (soundAtEdit_.load(std::memory_order_relaxed) == edits) return true;
  try {
    CheckProjectStructure();
    soundAtEdit_.store(edits, std::memory_order_relaxed);
    return true;
  } catch (const EProjectStructure& e) {
    SendMessage(e.Message(), TStatusTag::Error);
    return false;
  }
}

}  // namespace quillon
