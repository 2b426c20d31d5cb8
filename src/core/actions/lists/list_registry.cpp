/*
 * Collects a project's lists for the editors and keeps the table of list kinds. GetLists walks the
 * project objects, and those that are lists and pass the type filter go into a fresh TKWListList
 * in the order they were met. RegisterListObjectTypes puts TKWListObject into the shared kind
 * registry, whose methods forward to FClasses.
 */
#include "core/actions/lists/list_registry.h"

#include "core/actions/lists/list_object.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

int TKWListList::GetCount() {
  std::lock_guard guard(lock_);
  return static_cast<int>(FList.size());
}

std::shared_ptr<IKWList> TKWListList::GetList(int index) {
  std::lock_guard guard(lock_);
  if (index < 0 || index >= static_cast<int>(FList.size())) return nullptr;
  return FList[index];
}

std::shared_ptr<IKWList> TKWListList::FindListByName(const std::string& name) {
  std::lock_guard guard(lock_);
  // GetName runs while lock_ is held, and a TKWListObject takes its own lock there, so the order
  // is this lock first and then the list's.
  for (const auto& list : FList) {
    if (SameText(list->GetName(), name)) return list;
  }
  return nullptr;
}

void TKWListList::AddList(const std::shared_ptr<IKWList>& list) {
  std::lock_guard guard(lock_);
  FList.push_back(list);
}

void TKWListTypeRegistry::RegisterListType(const TClassInfo& cls, const std::string& typeName) {
  FClasses.Add(typeName, cls);
}

void TKWListTypeRegistry::GetListTypes(TStringList& list) { FClasses.AppendTypeNames(list); }

const TClassInfo* TKWListTypeRegistry::FindListType(const std::string& typeName) {
  return FClasses.Find(typeName);
}

std::shared_ptr<IKWListList> TKWListDesignServices::GetLists(const std::string& typeNames) {
  // Made up front so that the early returns below give an empty result, not null, and callers can
  // loop over it directly.
  auto result = std::make_shared<TKWListList>();
  auto design = KWProjectObjectDesignServices();
  if (!design) return result;
  TStringList filter;
  filter.SetCommaText(typeNames);
  auto objects = design->GetObjectList(std::string(kListObjectCategory));
  if (!objects) return result;
  for (int i = 0; i < objects->Get_Count(); ++i) {
    auto list = std::dynamic_pointer_cast<IKWList>(objects->ProjectObjects(i));
    if (!list) continue;
    if (filter.Count() == 0 || filter.IndexOf(list->TypeName()) >= 0) result->AddList(list);
  }
  return result;
}

std::shared_ptr<IKWListTypeRegistry> KWListTypeRegistry() {
  // A local static is initialised once even when several threads make the first call together.
  static const auto registry = std::make_shared<TKWListTypeRegistry>();
  return registry;
}

std::shared_ptr<IKWListDesignServices> KWListDesignServices() {
  static const auto services = std::make_shared<TKWListDesignServices>();
  return services;
}

void RegisterListObjectTypes() {
  // The name given here is also what TypeName returns, so "BaseList" works as a filter in
  // GetLists.
  KWListTypeRegistry()->RegisterListType(TKWListObject::StaticClass(), TKWListObject::GetTypeName());
  TSerializationRegistry::RegisterClass<TKWListObject>("list");
}

}  // namespace quillon
