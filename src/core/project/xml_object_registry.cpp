/*
 * Keeps XML-object classes by type name and gathers the edited project's XML objects into lists
 * for the editors. The static front ends hold no state and resolve the container's singleton on
 * every call, so RegisterXMLObjectServices has to run before any of them, RegisterXMLObjectTypes
 * included. A design request passes from the front end to the service, which asks the
 * project-object design service and filters its answer by type name.
 */
#include "core/project/xml_object_registry.h"

#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

std::shared_ptr<IKWXMLObject> TKWXMLObjectList::GetXMLObject(int index) {
  // The check must come before the cast, which would turn a negative index into a huge unsigned
  // one.
  if (index < 0 || index >= GetCount()) return nullptr;
  return FList[std::size_t(index)];
}

std::shared_ptr<IKWXMLObject> TKWXMLObjectList::FindXMLObjectByName(const std::string& name) {
  for (const auto& object : FList) {
    if (SameText(object->GetName(), name)) return object;
  }
  return nullptr;
}

void TKWXMLObjectTypeRegistry::RegisterXMLObjectClass(const TClassInfo& cls) {
  // The type name is a class-level answer; a made object gives it.
  auto object = std::dynamic_pointer_cast<IKWXMLObject>(cls.Create());
  if (!object) return;
  FClasses.Add(object->TypeName(), cls);
}

void TKWXMLObjectTypeRegistry::GetClassList(TStringList& list) {
  list.Clear();
  FClasses.AppendTypeNames(list);
}

const TClassInfo* TKWXMLObjectTypeRegistry::GetClass(const std::string& typeName) { return FClasses.Find(typeName); }

std::shared_ptr<IKWXMLObjectList> TKWXMLObjectDesignServices::GetXMLObjectList(const std::string& types) {
  // The result is made first and returned on each early exit, so callers get an empty list and not
  // null.
  auto result = std::make_shared<TKWXMLObjectList>();
  auto design = KWProjectObjectDesignServices();
  if (!design) return result;
  auto objects = design->GetObjectList(std::string(kXMLObjectCategory));
  if (!objects || objects->Get_Count() == 0) return result;
  TStringList filter;
  filter.SetCommaText(types);
  for (int i = 0; i < objects->Get_Count(); ++i) {
    auto object = std::dynamic_pointer_cast<IKWXMLObject>(objects->ProjectObjects(i));
    if (!object) continue;
    // With types "BaseXMLObject,Other" a BaseXMLObject is found at index 0 and added; with "Other"
    // alone IndexOf gives a negative result and it is left out.
    if (types.empty() || filter.IndexOf(object->TypeName()) >= 0) result->AddXMLObject(object);
  }
  return result;
}

void TXMLObjectTypeRegistry::RegisterXMLObjectClass(const TClassInfo& cls) {
  TCoreIoC::Resolve<IKWXMLObjectTypeRegistry>()->RegisterXMLObjectClass(cls);
}

void TXMLObjectTypeRegistry::GetClassList(TStringList& list) {
  TCoreIoC::Resolve<IKWXMLObjectTypeRegistry>()->GetClassList(list);
}

const TClassInfo* TXMLObjectTypeRegistry::GetClass(const std::string& typeName) {
  return TCoreIoC::Resolve<IKWXMLObjectTypeRegistry>()->GetClass(typeName);
}

std::shared_ptr<IKWXMLObjectList> TXMLObjectDesignService::GetXMLObjectList(const std::string& types) {
  return TCoreIoC::Resolve<IKWXMLObjectDesignServices>()->GetXMLObjectList(types);
}

void RegisterXMLObjectServices() {
  TCoreIoCRegister::RegisterType<IKWXMLObjectTypeRegistry, TKWXMLObjectTypeRegistry>(true);
  TCoreIoCRegister::RegisterType<IKWXMLObjectDesignServices, TKWXMLObjectDesignServices>(true);
  TSerializationRegistry::RegisterClass<TKWXMLObject>("xmldoc");
}

void RegisterXMLObjectTypes() { TXMLObjectTypeRegistry::RegisterXMLObjectClass(TKWXMLObject::StaticClass()); }

}  // namespace quillon
