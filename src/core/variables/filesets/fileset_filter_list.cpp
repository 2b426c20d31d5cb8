/*
 * Keeps the ordered filters of a file set and makes new ones from a type name. AddFilter passes
 * the name to the registry resolved from the container, FindClass turns it into class information,
 * and that creates the object the list then appends. Children handed over by the serializer arrive
 * through AddChildObject instead, without the registry. At start-up RegisterFileSetFilterTypes has
 * to run before RegisterFileSetFilterClasses, which resolves the registry that the first one
 * binds.
 */
#include "core/variables/filesets/fileset_filter_list.h"

#include "core/base/format.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/filesets/fileset_scripting.h"
#include "core/variables/filesets/child_list.h"
#include "core/variables/filesets/fileset_filters.h"

namespace quillon {
namespace {

// The type name comes from a virtual method, so a throwaway instance is made just to ask for it. A
// class not derived from TKWFileSetFilter raises here, before either registration method has
// touched its table.
std::string TypeNameOf(const TClassInfo& cls) {
  const std::shared_ptr<TObject> made = cls.Create();
  const auto* filter = dynamic_cast<const TKWFileSetFilter*>(made.get());
  if (filter == nullptr) throw EArgumentException("Class " + cls.Name() + " is not a file-set filter");
  return filter->GetTypeName();
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilterList) {
  c.Property("Count", [](const TKWFileSetFilterList& l) { return static_cast<int32_t>(l.list_.size()); });
}

std::shared_ptr<IKWFileSetFilter> TKWFileSetFilterList::AddFileSetFilter(const std::shared_ptr<IKWFileSetFilter>& filter) {
  list_.push_back(filter);
  return filter;
}

std::shared_ptr<IKWFileSetFilter> TKWFileSetFilterList::GetFileSetFilter(int index) {
  // The test for a negative index has to come before the cast below, which would turn -1 into a
  // huge position.
  if (index < 0 || index >= GetCount()) return nullptr;
  return list_[static_cast<size_t>(index)];
}

std::shared_ptr<IInterface> TKWFileSetFilterList::GetDispatch() { return ScriptObjectOf(*this); }

std::shared_ptr<IKWFileSetFilter> TKWFileSetFilterList::AddFilter(const std::string& typeName) {
  auto filter = TCoreIoC::Resolve<IKWFileSetFilterRegistry>()->CreateFilter(typeName);
  if (filter) list_.push_back(filter);
  return filter;
}

void TKWFileSetFilterList::Delete(int index) { DeleteChild(list_, index); }

int TKWFileSetFilterList::IndexOf(const std::shared_ptr<IInterface>& filter) const {
  return IndexOfChild(list_, filter);
}

void TKWFileSetFilterList::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  HandChildren(list_, proc);
}

void TKWFileSetFilterList::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  // A child that is not a filter goes to the base class only and never enters the list.
  if (auto filter = std::dynamic_pointer_cast<IKWFileSetFilter>(child)) list_.push_back(filter);
}

void TKWFileSetFilterRegistry::GetFilterTypes(std::vector<TFileSetFilterType>& list) { list = classes_; }

const TClassInfo* TKWFileSetFilterRegistry::FindClass(const std::string& typeName) const {
  for (const auto& entry : classes_) {
    if (SameText(entry.TypeName, typeName)) return entry.FilterClass;
  }
  return nullptr;
}

std::shared_ptr<IKWFileSetFilter> TKWFileSetFilterRegistry::CreateFilter(const std::string& typeName) {
  const TClassInfo* cls = FindClass(typeName);
  if (cls == nullptr) return nullptr;
  // TypeNameOf checked only for the TKWFileSetFilter base, so this cast still gives an empty
  // pointer for a class without the IKWFileSetFilter interface.
  return std::dynamic_pointer_cast<IKWFileSetFilter>(cls->Create());
}

const TClassInfo* TKWFileSetFilterRegistry::GetFilterFrameClass(const std::string& typeName) {
  for (const auto& entry : frames_) {
    if (SameText(entry.TypeName, typeName)) return entry.FilterClass;
  }
  return nullptr;
}

void TKWFileSetFilterRegistry::RegisterFilterClass(const TClassInfo& filterClass) {
  std::string name = TypeNameOf(filterClass);
  // The first class of a name wins and a later one is dropped without an error, whereas
  // RegisterFilterFrame lets the last one win. Only the address is stored, so the class
  // information must outlive the registry.
  if (FindClass(name) == nullptr) classes_.push_back({std::move(name), &filterClass});
}

void TKWFileSetFilterRegistry::RegisterFilterFrame(const TClassInfo& filterClass, const TClassInfo& frameClass) {
  std::string name = TypeNameOf(filterClass);
  for (auto& entry : frames_) {
    if (SameText(entry.TypeName, name)) {
      entry.FilterClass = &frameClass;
      return;
    }
  }
  frames_.push_back({std::move(name), &frameClass});
}

void RegisterFileSetFilterTypes() {
  TCoreIoCRegister::RegisterType<IKWFileSetFilterList, TKWFileSetFilterList>(false);
  // AddFilter and RegisterFileSetFilterClasses each resolve the registry on their own and must
  // reach one shared instance, or the registered classes would not be found.
  TCoreIoCRegister::RegisterType<IKWFileSetFilterRegistry, TKWFileSetFilterRegistry>(true);
  TSerializationRegistry::RegisterClass<TKWFileSetFilterList>("fileset.filterlist");
  TSerializationRegistry::RegisterClass<TKWFileSetFilterContains>("fileset.filter.contains");
  TSerializationRegistry::RegisterClass<TKWFileSetFilterPathContains>("fileset.filter.pathcontains");
  TSerializationRegistry::RegisterClass<TKWFileSetFilterAttribs>("fileset.filter.attribs");
  TSerializationRegistry::RegisterClass<TKWFileSetFilterDate>("fileset.filter.date");
  TSerializationRegistry::RegisterClass<TKWFileSetFilterSize>("fileset.filter.size");
}

void RegisterFileSetFilterClasses() {
  auto registry = TCoreIoC::Resolve<IKWFileSetFilterRegistry>();
  registry->RegisterFilterClass(TKWFileSetFilterContains::StaticClass());
  registry->RegisterFilterClass(TKWFileSetFilterPathContains::StaticClass());
  registry->RegisterFilterClass(TKWFileSetFilterAttribs::StaticClass());
  registry->RegisterFilterClass(TKWFileSetFilterDate::StaticClass());
  registry->RegisterFilterClass(TKWFileSetFilterSize::StaticClass());
}

}  // namespace quillon
