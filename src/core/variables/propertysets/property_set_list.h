// The ordered list of property sets that the project and design services answer, also a
// script object ("Count", "FindPropertySetByName", "PropertySets").
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"

namespace quillon {

class IProjectObjectList;

class TKWPropertySetList : public TKWInterfacedDispatchWrapper,
                           public IPropertySetList,
                           public IKWPropertySetListPrivate {
 public:
  int Count() override;
  std::shared_ptr<IPropertySet> FindPropertySetByName(const std::string& name) override;
  std::shared_ptr<IPropertySet> PropertySets(int index) override;
  void Add(const std::shared_ptr<IPropertySet>& set) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::mutex lock_;
  std::vector<std::shared_ptr<IPropertySet>> FList;
};

// Binds IPropertySetList (a new list per resolve) in the service container.
void RegisterPropertySetListType();

// Appends the property sets among objects (none for no list), in their order.
void AppendPropertySets(IProjectObjectList* objects, std::vector<std::shared_ptr<IPropertySet>>& sets);

// A new list (from the container) of the property sets among objects, in their order; with
// typeNames (comma text, names compared without case) only the sets of those types.
std::shared_ptr<IPropertySetList> CollectPropertySets(IProjectObjectList* objects, const std::string& typeNames);

// The script value of a set: its script object, or null for none.
TVariant PropertySetScriptValue(const std::shared_ptr<IPropertySet>& set);

}  // namespace quillon
