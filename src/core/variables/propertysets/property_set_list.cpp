/*
 * Builds and serves lists of property sets. CollectPropertySets resolves a list from the
 * container, gathers the sets among the project objects through AppendPropertySets and adds those
 * whose type name is wanted. Native callers then use the list's methods directly, while scripts
 * come through GetIDOfName and InvokeMethodOrGet, which call the same methods. One lock guards the
 * stored sets, and each method that touches them takes it itself, so the script entry points do
 * not.
 */
#include "core/variables/propertysets/property_set_list.h"

#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/propertysets/property_set_interfaces.h"

namespace quillon {

namespace {

enum : DISPID { kCount = 201, kFindPropertySetByName, kPropertySets };

// Type names split at commas only, so a name with blanks counts whether or not it is quoted.
NameSet TypeNameFilter(std::string_view typeNames) {
  NameSet names;
  std::size_t start = 0;
  // The last name ends at the text's size, which puts start one past it and stops the loop; empty
  // text makes one pass and yields nothing.
  while (start <= typeNames.size()) {
    std::size_t end = typeNames.find(',', start);
    if (end == std::string_view::npos) end = typeNames.size();
    std::string_view name = typeNames.substr(start, end - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // Quotes come off after the outer blanks, so Foo Bar, "Baz" gives Foo Bar and Baz. The size
    // test keeps a lone quote from counting as a pair.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (!name.empty()) names.emplace(name);
    start = end + 1;
  }
  return names;
}

}  // namespace

int TKWPropertySetList::Count() {
  std::lock_guard guard(lock_);
  return int(FList.size());
}

std::shared_ptr<IPropertySet> TKWPropertySetList::FindPropertySetByName(const std::string& name) {
  std::lock_guard guard(lock_);
  for (const auto& set : FList) {
    // With equal names the set added first is found.
    if (SameText(set->Get_Name(), name)) return set;
  }
  return nullptr;
}

// The index counts from zero; one outside the list raises instead of giving null, unlike a failed
// search by name.
std::shared_ptr<IPropertySet> TKWPropertySetList::PropertySets(int index) {
  std::lock_guard guard(lock_);
  if (index < 0 || std::size_t(index) >= FList.size()) {
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  }
  return FList[std::size_t(index)];
}

void TKWPropertySetList::Add(const std::shared_ptr<IPropertySet>& set) {
  std::lock_guard guard(lock_);
  FList.push_back(set);
}

DISPID TKWPropertySetList::GetIDOfName(std::string_view name) {
  if (SameText(name, "Count")) return kCount;
  if (SameText(name, "FindPropertySetByName")) return kFindPropertySetByName;
  if (SameText(name, "PropertySets")) return kPropertySets;
  return DISPID_UNKNOWN;
}

bool TKWPropertySetList::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  // Converted only in the cases that use it, so Count works without an argument.
  const TVariant first = args.empty() ? TVariant() : args[0];
  switch (id) {
    case kCount:
      result = TVariant(Count());
      return true;
    case kFindPropertySetByName:
      result = PropertySetScriptValue(FindPropertySetByName(first.ToString()));
      return true;
    case kPropertySets:
      result = PropertySetScriptValue(PropertySets(first.ToInteger()));
      return true;
    default:
      return false;
  }
}

void RegisterPropertySetListType() { TCoreIoCRegister::RegisterType<IPropertySetList, TKWPropertySetList>(false); }

std::shared_ptr<IPropertySetList> CollectPropertySets(IProjectObjectList* objects, const std::string& typeNames) {
  auto list = TCoreIoC::Resolve<IPropertySetList>();
  auto adder = Supports<IKWPropertySetListPrivate>(list);
  if (!objects || !adder) return list;
  const NameSet types = TypeNameFilter(typeNames);
  std::vector<std::shared_ptr<IPropertySet>> sets;
  AppendPropertySets(objects, sets);
  for (const auto& set : sets) {
    // The raw text is tested, not the parsed filter: empty text admits every set, while " , "
    // parses to no names and admits none.
    if (typeNames.empty() || types.count(set->TypeName())) adder->Add(set);
  }
  return list;
}

// Adds to sets without clearing it and keeps the project's order; a null object list adds nothing.
void AppendPropertySets(IProjectObjectList* objects, std::vector<std::shared_ptr<IPropertySet>>& sets) {
  if (!objects) return;
  for (int i = 0, n = objects->Get_Count(); i < n; ++i) {
    std::shared_ptr<IProjectObject> object = objects->ProjectObjects(i);
    if (!object || !SameText(object->Get_Category(), kPropertySetCategory)) continue;
    // The category is only a name, so the object must also support the interface to be taken.
    if (auto set = Supports<IPropertySet>(object)) sets.push_back(std::move(set));
  }
}

// A set that was not found reaches the script as Null, which it can test for.
TVariant PropertySetScriptValue(const std::shared_ptr<IPropertySet>& set) {
  return set ? set->GetObject() : TVariant::Null();
}

}  // namespace quillon
