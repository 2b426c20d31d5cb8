// A project's property-set service: finds the project's sets (and, for the proxy of an
// included project, the including project's) by name, index or type, for actions and scripts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"

namespace quillon {

class IProjectObjectList;
class IProjectObjectService;

class TKWPropertySetServiceImpl : public TKWInterfacedDispatchWrapper, public IPropertySetService {
 public:
  // objects: the project's own objects. rootObjects and rootService: those of the including
  // project, for the service of a project proxy; empty for a project's own service.
  explicit TKWPropertySetServiceImpl(std::shared_ptr<IProjectObjectList> objects,
                                     std::shared_ptr<IProjectObjectList> rootObjects = nullptr,
                                     std::shared_ptr<IProjectObjectService> rootService = nullptr);

  std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string& typeNames) override;
  std::shared_ptr<IPropertySet> GetPropertySetByName(const std::string& name) override;
  int GetPropertySetIndex(const std::string& name) override;
  std::shared_ptr<IPropertySet> GetPropertySetByIndex(int index) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  // The project's sets in list order, then the including project's.
  std::vector<std::shared_ptr<IPropertySet>> CombinedSets() const;

  std::shared_ptr<IProjectObjectList> FProjObjList;
  std::shared_ptr<IProjectObjectList> rootObjects_;
  std::shared_ptr<IProjectObjectService> rootService_;
};

}  // namespace quillon
