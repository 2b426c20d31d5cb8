// The project as the layers below the project model see it: its name and the services over
// its property sets and file sets. Only base types here, so variables and expressions can
// include it; the project model implements it and adds its other operations.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IPropertySetService;
class IKWFileSetService;

class IKWProject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3B12441F-CE26-4D17-AFA7-708570206835}";
  // The project's name, which may carry a folder part.
  virtual std::string GetName() = 0;
  // None when the project has no property-set service.
  virtual std::shared_ptr<IPropertySetService> GetPropertySetService() = 0;
  // The project's file sets; none when the project offers none.
  virtual std::shared_ptr<IKWFileSetService> GetFileSetAPI() = 0;
};

}  // namespace quillon
