/*
 * Answers GetPropertySetList, called directly or by name from a script, by fetching the
 * design-time project objects of the property set category. CollectPropertySets then does the
 * filtering by type name and builds the list.
 */
#include "core/variables/propertysets/property_set_design.h"

#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/property_set_list.h"

namespace quillon {

namespace {

constexpr DISPID kGetPropertySetList = 200;

}  // namespace

std::shared_ptr<IPropertySetList> TPropertySetDesignService::GetPropertySetList(const std::string& typeNames) {
  std::shared_ptr<IProjectObjectList> objects;
  // Without a design service objects stays null, which CollectPropertySets turns into a list with
  // nothing added.
  if (auto design = KWProjectObjectDesignServices()) objects = design->GetObjectList(std::string(kPropertySetCategory));
  return CollectPropertySets(objects.get(), typeNames);
}

DISPID TPropertySetDesignService::GetIDOfName(std::string_view name) {
  return SameText(name, "GetPropertySetList") ? kGetPropertySetList : DISPID_UNKNOWN;
}

bool TPropertySetDesignService::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  if (id != kGetPropertySetList) return false;
  // A script call without an argument passes the empty text, which selects sets of every type.
  result = TVariant::FromDispatch(GetPropertySetList(args.empty() ? std::string() : args[0].ToString()));
  return true;
}

void RegisterPropertySetDesignTypes() {
  TCoreIoCRegister::RegisterType<IPropertySetDesignService, TPropertySetDesignService>(true);
}

}  // namespace quillon
