#include "core/actions/objects/list_iterator_action.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/lists/list_interfaces.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/serialization/project_object_guard.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TStackQueueIteratorAction) {
  ActionSummary(c, "Takes items off a stack or queue one by one and runs its children for each, with the item in a "
                   "variable.");
  using T = TStackQueueIteratorAction;
  c.SerializeAs("action.stack-queue.iterator");
  // Projects that name the former class read as the iterator.
  c.SerializeAsAlias("TListIteratorAction");
  c.Property("ListName", &T::GetListName, &T::SetListName);
  c.Property("ExpandVariables", &T::ExpandVariables);
  c.Property("KWVariable", &T::KWVariable).TypeName("TVariableName");
  c.Property("VariableNotCompulsory", &T::VariableNotCompulsory).Stored(false);
  c.Property("FailIfNoIterations", &T::FailIfNoIterations);
}

namespace {
const std::string kIteratorCategory(kListObjectCategory);
}  // namespace

std::string TStackQueueIteratorAction::GetFormattedDescription() {
  auto service = FListName.empty() ? nullptr : GetProjectObjectService();
  auto list = service ? std::dynamic_pointer_cast<IKWList>(service->GetRegisteredObject(FListName, kIteratorCategory)) : nullptr;
  if (!list) return InternalGetActionName();
  const TKWListType type = list->GetListType();
  const std::string word = type == ltQueue ? "Queue" : type == ltStack ? "Stack" : "List";
  return "Iterate " + word + " [" + list->Get_Name() + "]";
}

void TStackQueueIteratorAction::Reset() {
  done_ = false;
  taken_ = 0;
}

bool TStackQueueIteratorAction::Execute() {
  if (FListName.empty()) {
    SendMessage("The Stack/Queue name hasn't been set.", TStatusTag::Error);
    return false;
  }
  if (KWVariable.empty() && !VariableNotCompulsory) {
    SendMessage("The Variable name hasn't been set.", TStatusTag::Error);
    return false;
  }
  std::string item;
  {
    // Held only for the test and the removal, so other branches can push between passes.
    TProjectObjectGuard guard(GetProjectObjectService(), FListName, kIteratorCategory);
    auto list = std::dynamic_pointer_cast<IKWList>(guard.Get());
    if (!list) {
      Reset();
      SendMessage("List object not found: " + FListName, TStatusTag::Error);
      return false;
    }
    if (list->GetCount() == 0) {
      SendMessage("Stack/Queue is empty.", TStatusTag::Information);
      if (FailIfNoIterations && taken_ == 0) {
        // A failed step is not asked where the run goes on: the loop ends here.
        Reset();
        SendMessage("No iterations done and Fail if no Iterations is set.", TStatusTag::Error);
        return false;
      }
      done_ = true;
      return true;
    }
    item = list->Pop(0);
    ++taken_;
  }
  try {
    if (ExpandVariables) item = ExpandExpression(item, false);
    if (!KWVariable.empty()) SetVariable(KWVariable, TVariant(item));
  } catch (...) {
    Reset();  // the step fails, so the loop ends here
    throw;
  }
  return true;
}

void TStackQueueIteratorAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  if (!done_) {
    if (state == nsAfterChildren) answer = naSelf;
    return;
  }
  // The loop is left: ready for the next time it is reached.
  if (state == nsBeforeChildren || state == nsAfterChildren) {
    answer = naDelegateToParent;
    Reset();
  }
}

void RegisterStackQueueIteratorAction() {
  RegisterEngineActionType<TStackQueueIteratorAction>("Stacks & Queues", "QITERATOR");
  TSerializationRegistry::RegisterClassAlias(TStackQueueIteratorAction::StaticClass(), "TListIteratorAction");
}

}  // namespace quillon
