// The project as the layers below the project model see it: its name, file, variables and
// services, and the store of values actions persist in it. Only base types here, so
// variables, expressions and actions can include it; the project model implements it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class IPropertySetService;
class IKWFileSetService;
class IProjectObjectService;
class IVariableNameSpace;

class IKWProject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3B12441F-CE26-4D17-AFA7-708570206835}";
  // The project's name, which may carry a folder part.
  virtual std::string GetName() = 0;
  // The file the project was loaded from or saved to; empty for a new project.
  virtual std::string GetFileName() = 0;
  // The project's variable namespace.
  virtual std::shared_ptr<IVariableNameSpace> GetVariables() = 0;
  // The algorithm the project's protected strings are enciphered with.
  virtual TCryptoAlgorithm GetCryptoAlgorithm() const = 0;
  virtual std::shared_ptr<IProjectObjectService> GetProjectObjectService() = 0;
  // None when the project has no property-set service.
  virtual std::shared_ptr<IPropertySetService> GetPropertySetService() = 0;
  // The project's file sets; none when the project offers none.
  virtual std::shared_ptr<IKWFileSetService> GetFileSetAPI() = 0;
  // Values that actions keep in the project outside themselves, keyed by (action ID, name).
  virtual void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name,
                                             const std::string& value) = 0;
  // Empty when nothing is stored under the key.
  virtual std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) = 0;
  virtual void ProjectInfoActionClearPersistValues(const std::string& actionID) = 0;
};

}  // namespace quillon
