// The property-set type registry: every kind of property set by its type name, the built-in
// classes and the types that action packages define, and the sets it creates of a kind.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"

namespace quillon {

class TKWPropertySetTypeRegistry : public IKWPropertySetTypeRegistry {
 public:
  void RegisterPropertySetClass(const TClassInfo& cls, const std::string& typeName) override;
  void RegisterUserPropertySetType(const std::shared_ptr<IKWUserPropertySetView>& definition) override;
  void GetPropertySetTypeNames(TStringList& list) override;
  std::shared_ptr<IPropertySet> CreatePropertySet(const std::string& typeName) override;
  std::shared_ptr<IKWUserPropertySetView> GetUserPropertySetDef(const std::string& typeName) override;

 private:
  struct TKWPropertySetTypeReg {
    const TClassInfo* AClass = nullptr;
    std::shared_ptr<IKWUserPropertySetView> APropertySetDef;
    std::string ATypeName;
  };
  const TKWPropertySetTypeReg* Find(const std::string& typeName) const;

  mutable std::mutex lock_;
  std::vector<TKWPropertySetTypeReg> FClasses;
  NameMap<std::size_t> index_;
};

// Registers a built-in kind under its class's type name.
template <class T>
void RegisterPropertySetClass(IKWPropertySetTypeRegistry& registry) {
  registry.RegisterPropertySetClass(T::StaticClass(), T::GetTypeName());
}

class TPropertySetServices {
 public:
  TPropertySetServices() = delete;
  static std::shared_ptr<IPropertySetDesignService> DesignService();
  static std::shared_ptr<IKWPropertySetTypeRegistry> TypeRegistry();
};

// The property-set classes with the serialization registry and the type registry with the
// service container.
void RegisterPropertySetRegistryTypes();
// The four built-in kinds with the type registry, and the sets' script methods with the
// scripting service (which must be registered first).
void RegisterPropertySetTypes();

// Filters of the two Windows and the two .NET kinds, each name in double quotes.
std::string GetWin32PropertySetsStrs();
std::string GetDotNetPropertySetStrs();

}  // namespace quillon
