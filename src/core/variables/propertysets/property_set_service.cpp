/*
 * Answers lookups of a project's property sets by name, by index or as a filtered list. The list
 * holds the project's own sets only, while name and index lookups also reach the including
 * project's. The combined list is rebuilt on each index call, so an index holds only while neither
 * object list changes. Scripts enter through GetIDOfName, and InvokeMethodOrGet turns the id it
 * gives into a call to the same methods.
 */
#include "core/variables/propertysets/property_set_service.h"

#include "core/base/names.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/property_set_list.h"

namespace quillon {

namespace {

// The ids run from 101 to 104 and tie GetIDOfName to InvokeMethodOrGet; a new method needs an
// entry in both.
enum : DISPID { kServiceGetPropertySetList = 101, kGetPropertySetByName, kGetPropertySetIndex, kGetPropertySetByIndex };

}  // namespace

TKWPropertySetServiceImpl::TKWPropertySetServiceImpl(std::shared_ptr<IProjectObjectList> objects,
                                                     std::shared_ptr<IProjectObjectList> rootObjects,
                                                     std::shared_ptr<IProjectObjectService> rootService)
    : FProjObjList(std::move(objects)), rootObjects_(std::move(rootObjects)), rootService_(std::move(rootService)) {}

std::shared_ptr<IPropertySetList> TKWPropertySetServiceImpl::GetPropertySetList(const std::string& typeNames) {
  return CollectPropertySets(FProjObjList.get(), typeNames);
}

std::shared_ptr<IPropertySet> TKWPropertySetServiceImpl::GetPropertySetByName(const std::string& name) {
  const std::string category(kPropertySetCategory);
  std::shared_ptr<IProjectObject> found;
  if (auto byName = Supports<IKWProjectObjectListPrvIntf>(FProjObjList))
    found = byName->GetObjectByName(name, category);
  // Asked only when the project itself has no match, so its own set hides one of the same name in
  // the including project. A project's own service has no root service.
  if (!found && rootService_) found = rootService_->GetRegisteredObject(name, category);
  return Supports<IPropertySet>(found);
}

std::vector<std::shared_ptr<IPropertySet>> TKWPropertySetServiceImpl::CombinedSets() const {
  std::vector<std::shared_ptr<IPropertySet>> sets;
  AppendPropertySets(FProjObjList.get(), sets);
  // The own sets must come first: with three own and two including sets, the indexes are 0 to 2
  // and 3 to 4. Without root objects nothing is added.
  AppendPropertySets(rootObjects_.get(), sets);
  return sets;
}

int TKWPropertySetServiceImpl::GetPropertySetIndex(const std::string& name) {
  const auto sets = CombinedSets();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // The first match wins, so if both projects have a set of this name the own one's index is
    // returned.
    if (SameText(sets[i]->Get_Name(), name)) return int(i);
  }
  return -1;
}

std::shared_ptr<IPropertySet> TKWPropertySetServiceImpl::GetPropertySetByIndex(int index) {
  const auto sets = CombinedSets();
  // The -1 that GetPropertySetIndex gives for an absent name therefore leads to null here, not to
  // an error.
  if (index < 0 || std::size_t(index) >= sets.size()) return nullptr;
  return sets[std::size_t(index)];
}

DISPID TKWPropertySetServiceImpl::GetIDOfName(std::string_view name) {
  if (SameText(name, "GetPropertySetList")) return kServiceGetPropertySetList;
  if (SameText(name, "GetPropertySetByName")) return kGetPropertySetByName;
  if (SameText(name, "GetPropertySetIndex")) return kGetPropertySetIndex;
  if (SameText(name, "GetPropertySetByIndex")) return kGetPropertySetByIndex;
  return DISPID_UNKNOWN;
}

bool TKWPropertySetServiceImpl::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  // A call without arguments works on an empty variant instead of reading past the end.
  const TVariant first = args.empty() ? TVariant() : args[0];
  switch (id) {
    case kServiceGetPropertySetList:
      // The list is a script object itself and is passed on directly, while single sets go through
      // PropertySetScriptValue, which also covers a set that was not found.
      result = TVariant::FromDispatch(GetPropertySetList(first.ToString()));
      return true;
    case kGetPropertySetByName:
      result = PropertySetScriptValue(GetPropertySetByName(first.ToString()));
      return true;
    case kGetPropertySetIndex:
      result = TVariant(GetPropertySetIndex(first.ToString()));
      return true;
    case kGetPropertySetByIndex:
      result = PropertySetScriptValue(GetPropertySetByIndex(first.ToInteger()));
      return true;
    default:
      // False tells the caller that the id is not one of this service's, and result is left
      // untouched.
      return false;
  }
}

}  // namespace quillon
