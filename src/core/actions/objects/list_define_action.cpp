#include "core/actions/objects/list_define_action.h"

#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/lists/list_object.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serializable.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWListDefineAction) {
  using T = TKWListDefineAction;
  c.SerializeAs("action.stack-queue.define");
  c.Property("ListName", &T::GetListName, &T::SetListName);
  c.Property("IsStack", &T::GetIsStack, &T::SetIsStack).Stored(false);
  c.Property("IsQueue", &T::GetIsQueue, &T::SetIsQueue).Stored(false);
}

namespace {
const std::string kCategory(kListObjectCategory);
}  // namespace

TKWListDefineAction::TKWListDefineAction() : FList(std::make_shared<TKWListObject>()) {}

TKWListDefineAction::~TKWListDefineAction() {
  if (!FList) return;
  try {
    if (auto service = GetProjectObjectService()) service->UnRegisterObject(FList);
  } catch (...) {  // the project is going away with the action; nothing is left to tell
  }
}

std::string TKWListDefineAction::GetFormattedDescription() {
  if (!FList) return InternalGetActionName() + " [ " + FListName + " ]";
  return std::string(FList->GetListType() == ltQueue ? "Define queue [" : "Define stack [") + FListName + "]";
}

void TKWListDefineAction::SetListName(const std::string& value) {
  if (value.empty()) return;
  auto service = GetProjectObjectService();
  // Outside a project there is nobody to clash with: the name is taken as it stands.
  if (service && value != FListName && service->IsDuplicateObject(value, kCategory)) {
    auto held = std::move(FList);
    if (held) service->UnRegisterObject(held);
    SetListName("Copy_of_" + value);
    FList = std::move(held);
    if (FList) {
      FList->Set_Name(FListName);
      service->RegisterObject(FList);
    }
    return;
  }
  FListName = value;
  if (FList) FList->Set_Name(value);
}

bool TKWListDefineAction::GetIsQueue() const { return FList && FList->GetListType() == ltQueue; }

void TKWListDefineAction::SetIsQueue(bool value) {
  if (FList) FList->SetListType(value ? ltQueue : ltStack);
}

void TKWListDefineAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  if (auto child = std::dynamic_pointer_cast<ISerializable>(FList)) proc(child);
}

void TKWListDefineAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  auto list = std::dynamic_pointer_cast<IKWList>(child);
  if (!list) return;
  FList = list;
  FList->Set_Name(FListName);
  if (auto service = GetProjectObjectService()) service->RegisterObject(FList);
}

void TKWListDefineAction::Loaded() {
  TKWAction::Loaded();
  if (!FList) return;
  FList->Set_Name(FListName);
  // A project file that stores no list keeps the new one, which must be found by name too.
  auto service = GetProjectObjectService();
  if (service && !FListName.empty() && !service->GetRegisteredObject(FListName, kCategory)) {
    service->RegisterObject(FList);
  }
}

bool TKWListDefineAction::Execute() {
  if (FListName.empty()) {
    SendMessage("List name is blank", TStatusTag::Error);
    return false;
  }
  if (!FList) {
    SendMessage("List object is nil - have you set the list name?", TStatusTag::Error);
    return false;
  }
  if (FListName.find(' ') != std::string::npos) {
    SendMessage("List names cannot contain spaces.", TStatusTag::Error);
    return false;
  }
  FList->ClearList();
  const TKWListType type = FList->GetListType();
  const std::string word = type == ltQueue ? "Queue" : type == ltStack ? "Stack" : "";
  SendMessage(word + " [" + FList->Get_Name() + "] defined", TStatusTag::Information);
  return true;
}

void RegisterListDefineAction() {
  RegisterEngineActionType<TKWListDefineAction>("Stacks & Queues", "QDEFINE");
}

}  // namespace quillon
