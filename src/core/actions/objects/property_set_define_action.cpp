#include "core/actions/objects/property_set_define_action.h"

#include "core/base/reflection/class_builder.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serializable.h"
#include "platform/actionctx/strings_object.h"
#include "core/variables/propertysets/property_set_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWPropertySetDefineAction) {
  using T = TKWPropertySetDefineAction;
  c.SerializeAs("action.propertyset.define");
  c.Property("PropertySetName", &T::GetPropertySetName, &T::SetPropertySetName);
  c.Property("ExcludedProperties", &T::ExcludedProperties);
}

namespace {
const std::string kCategory(kPropertySetCategory);
}  // namespace

TKWPropertySetDefineAction::~TKWPropertySetDefineAction() {
  if (!FPropertySet) return;
  try {
    if (auto service = GetProjectObjectService()) service->UnRegisterObject(FPropertySet);
  } catch (...) {  // a destructor never throws; the project is going away with the action
  }
}

std::string TKWPropertySetDefineAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + FPropertySetName + " ]";
}

void TKWPropertySetDefineAction::SetPropertySetName(const std::string& value) {
  if (value.empty()) return;
  auto service = GetProjectObjectService();
  // Outside a project there is nobody to clash with: the name is taken as it stands.
  if (service && value != FPropertySetName && service->IsDuplicateObject(value, kCategory)) {
    auto held = std::move(FPropertySet);
    if (held) service->UnRegisterObject(held);
    SetPropertySetName("Copy_of_" + value);
    FPropertySet = std::move(held);
    if (FPropertySet) {
      FPropertySet->Set_Name(FPropertySetName);
      service->RegisterObject(FPropertySet);
    }
    return;
  }
  FPropertySetName = value;
  if (FPropertySet) FPropertySet->Set_Name(value);
}

void TKWPropertySetDefineAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  if (auto child = std::dynamic_pointer_cast<ISerializable>(FPropertySet)) proc(child);
}

void TKWPropertySetDefineAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  auto set = std::dynamic_pointer_cast<IPropertySet>(child);
  if (!set) return;
  FPropertySet = set;
  FPropertySet->Set_Name(FPropertySetName);
  if (auto service = GetProjectObjectService()) service->RegisterObject(FPropertySet);
}

void TKWPropertySetDefineAction::Loaded() {
  TKWAction::Loaded();
  if (!FPropertySet) return;
  FPropertySet->Set_Name(FPropertySetName);
  auto service = GetProjectObjectService();
  if (service && !service->GetRegisteredObject(FPropertySetName, kCategory)) service->RegisterObject(FPropertySet);
  ApplyExcludedProperties();
}

void TKWPropertySetDefineAction::ApplyExcludedProperties() {
  auto excluded = FPropertySet->Get_ExcludedProperties();
  if (!excluded) return;
  excluded->Clear();
  for (int i = 0; i < ExcludedProperties.Count(); ++i) excluded->Add(ExcludedProperties[i]);
}

bool TKWPropertySetDefineAction::Execute() {
  if (FPropertySetName.empty()) {
    SendMessage("Property set name is blank", TStatusTag::Error);
    return false;
  }
  if (!FPropertySet) {
    SendMessage("Property set object is nil - have you set the property set name?", TStatusTag::Error);
    return false;
  }
  if (FPropertySetName.find(' ') != std::string::npos) {
    SendMessage("PropertySet names cannot contain spaces.", TStatusTag::Error);
    return false;
  }
  ApplyExcludedProperties();
  return true;
}

}  // namespace quillon
