// The editor's view of the property sets of the project being edited (property pages list
// them to pick from); answers an empty list outside the editor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"

namespace quillon {

class TPropertySetDesignService : public TKWInterfacedDispatchWrapper, public IPropertySetDesignService {
 public:
  std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string& typeNames) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;
};

// Binds IPropertySetDesignService in the service container; only the editor host calls it.
void RegisterPropertySetDesignTypes();

}  // namespace quillon
