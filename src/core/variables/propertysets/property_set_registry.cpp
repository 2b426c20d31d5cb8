/*
 * Keeps the kinds of property set under their type names and creates sets from them. A built-in
 * kind is a class alone; a user-defined kind pairs the shared custom class with a definition that
 * Setup applies to each new set. One lock guards the records and their name index, and it is
 * released before a set is constructed. RegisterPropertySetRegistryTypes must run before
 * RegisterPropertySetTypes, which resolves the registry that the first one binds.
 */
#include "core/variables/propertysets/property_set_registry.h"

#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/propertysets/custom_property_set.h"
#include "core/variables/propertysets/version_property_sets.h"

namespace quillon {

void TKWPropertySetTypeRegistry::RegisterPropertySetClass(const TClassInfo& cls, const std::string& typeName) {
  std::lock_guard guard(lock_);
  if (index_.count(typeName)) return;
  // The index is taken before the push, so it equals the new record's slot: with two records
  // stored, the third gets 2. Records are not removed, so stored positions stay valid.
  index_.emplace(typeName, FClasses.size());
  FClasses.push_back({&cls, nullptr, typeName});
}

void TKWPropertySetTypeRegistry::RegisterUserPropertySetType(const std::shared_ptr<IKWUserPropertySetView>& definition) {
  const std::string typeName = definition->GetTypeName();
  {
    std::lock_guard guard(lock_);
    // A repeated type name leaves the whole function, so the serialization name below is not
    // registered again either.
    if (index_.count(typeName)) return;
    index_.emplace(typeName, FClasses.size());
    FClasses.push_back({&TKWCustomPropertySetObject::StaticClass(), definition, typeName});
  }
  // All user types share one class, so each is registered under a serialization name built from
  // its own type name. This runs after the registry's lock is released.
  TSerializationRegistry::RegisterClass<TKWCustomPropertySetObject>(CustomPropertySetSerializeName(typeName));
}

void TKWPropertySetTypeRegistry::GetPropertySetTypeNames(TStringList& list) {
  std::lock_guard guard(lock_);
  list.Clear();
  for (const TKWPropertySetTypeReg& record : FClasses) list.Add(record.ATypeName);
}

// The caller must hold lock_ and be done with the pointer before releasing it, since a later
// registration can reallocate FClasses.
const TKWPropertySetTypeRegistry::TKWPropertySetTypeReg* TKWPropertySetTypeRegistry::Find(
    const std::string& typeName) const {
  auto found = index_.find(typeName);
  return found == index_.end() ? nullptr : &FClasses[found->second];
}

std::shared_ptr<IPropertySet> TKWPropertySetTypeRegistry::CreatePropertySet(const std::string& typeName) {
  TKWPropertySetTypeReg record;
  {
    std::lock_guard guard(lock_);
    const TKWPropertySetTypeReg* found = Find(typeName);
    if (!found) return nullptr;
    // Copied so that the object can be created and set up without the lock, which is not
    // recursive: code run by Create or Setup may then use the registry.
    record = *found;
  }
  std::shared_ptr<IPropertySet> set;
  if (record.AClass) set = std::dynamic_pointer_cast<IPropertySet>(record.AClass->Create());
  // An unregistered name gave null above; this exception is for a registered class whose object is
  // not a property set.
  if (!set) throw EPropertySetException("Invalid property set type : " + typeName);
  // Only user types carry a definition, and their class is the custom one, which is why the result
  // of Supports is used directly.
  if (record.APropertySetDef) Supports<IKWCustomPropertySet>(set)->Setup(record.APropertySetDef);
  return set;
}

std::shared_ptr<IKWUserPropertySetView> TKWPropertySetTypeRegistry::GetUserPropertySetDef(const std::string& typeName) {
  std::lock_guard guard(lock_);
  const TKWPropertySetTypeReg* found = Find(typeName);
  // Null means either an unknown name or a built-in kind, as built-in records hold no definition.
  return found ? found->APropertySetDef : nullptr;
}

std::shared_ptr<IPropertySetDesignService> TPropertySetServices::DesignService() {
  return TCoreIoC::Resolve<IPropertySetDesignService>();
}

std::shared_ptr<IKWPropertySetTypeRegistry> TPropertySetServices::TypeRegistry() {
  return TCoreIoC::Resolve<IKWPropertySetTypeRegistry>();
}

void RegisterPropertySetRegistryTypes() {
  TSerializationRegistry::RegisterClass<TKWCustomPropertySetObject>("TKWCustomPropertySetObject");
  TSerializationRegistry::RegisterClass<TKWWin32VersionNumberPropertySetObject>("propertyset.win32.numbers");
  TSerializationRegistry::RegisterClass<TKWWin32VersionInfoPropertySet>("propertyset.win32.info");
  TSerializationRegistry::RegisterClass<TKWDotNetVersionNumberPropertySetObject>("propertyset.dotnet.numbers");
  TSerializationRegistry::RegisterClass<TKWDotNetVersionInfoPropertySetObject>("propertyset.dotnet.info");
  TCoreIoCRegister::RegisterType<IKWPropertySetTypeRegistry, TKWPropertySetTypeRegistry>(true);
}

void RegisterPropertySetTypes() {
  // The kinds are stored in the instance resolved here, so later callers see them only through
  // that same instance. The order below is the order in which the type names are listed.
  auto registry = TPropertySetServices::TypeRegistry();
  RegisterPropertySetClass<TKWWin32VersionNumberPropertySetObject>(*registry);
  RegisterPropertySetClass<TKWWin32VersionInfoPropertySet>(*registry);
  RegisterPropertySetClass<TKWDotNetVersionNumberPropertySetObject>(*registry);
  RegisterPropertySetClass<TKWDotNetVersionInfoPropertySetObject>(*registry);
  RegisterPropertySetScriptMethods();
}

std::string GetWin32PropertySetsStrs() {
  // Builds comma text of the form "A","B", which can be passed as the typeNames filter. The quotes
  // keep a name with a space or comma in one piece.
  return "\"" + TKWWin32VersionNumberPropertySetObject::GetTypeName() + "\",\"" +
         TKWWin32VersionInfoPropertySet::GetTypeName() + "\"";
}

std::string GetDotNetPropertySetStrs() {
  return "\"" + TKWDotNetVersionNumberPropertySetObject::GetTypeName() + "\",\"" +
         TKWDotNetVersionInfoPropertySetObject::GetTypeName() + "\"";
}

}  // namespace quillon
