#include "core/actions/objects/list_define_action.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/lists/list_object.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serializable.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWListDefineAction) {
  ActionSummary(c, "Defines a named stack or queue of texts for the Stack/Queue actions.");
  using T = TKWListDefineAction;
  c.SerializeAs("action.stack-queue.define");
  c.Property("ListName", &T::GetListName, &T::SetListName);
  c.Property("IsStack", &T::GetIsStack, &T::SetIsStack).Stored(false);
  c.Property("IsQueue", &T::GetIsQueue, &T::SetIsQueue).Stored(false);
}

TKWListDefineAction::TKWListDefineAction()
    : FList(*this, kListObjectCategory, std::make_shared<TKWListObject>()) {}

TKWListDefineAction::~TKWListDefineAction() { FList.Unregister(); }

std::string TKWListDefineAction::GetFormattedDescription() {
  const auto& list = FList.Object();
  if (!list) return InternalGetActionName() + " [ " + FList.Name() + " ]";
  return std::string(list->GetListType() == ltQueue ? "Define queue [" : "Define stack [") + FList.Name() + "]";
}

bool TKWListDefineAction::GetIsQueue() const { return FList.Object() && FList.Object()->GetListType() == ltQueue; }

void TKWListDefineAction::SetIsQueue(bool value) {
  if (FList.Object()) FList.Object()->SetListType(value ? ltQueue : ltStack);
}

void TKWListDefineAction::SetListName(const std::string& value) { FList.SetName(value); }

void TKWListDefineAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  FList.ReportChild(proc);
}

void TKWListDefineAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  FList.Adopt(child);
}

void TKWListDefineAction::Loaded() {
  TKWAction::Loaded();
  FList.Loaded();
}

bool TKWListDefineAction::Execute() {
  const auto& list = FList.Object();
  if (FList.Name().empty()) {
    SendMessage("List name is blank", TStatusTag::Error);
    return false;
  }
  if (!list) {
    SendMessage("List object is nil - have you set the list name?", TStatusTag::Error);
    return false;
  }
  if (FList.Name().find(' ') != std::string::npos) {
    SendMessage("List names cannot contain spaces.", TStatusTag::Error);
    return false;
  }
  list->ClearList();
  const TKWListType type = list->GetListType();
  const std::string word = type == ltQueue ? "Queue" : type == ltStack ? "Stack" : "";
  SendMessage(word + " [" + list->Get_Name() + "] defined", TStatusTag::Information);
  return true;
}

void RegisterListDefineAction() {
  RegisterEngineActionType<TKWListDefineAction>("Stacks & Queues", "QDEFINE");
}

}  // namespace quillon
