// Base of every property set: a named project object whose published properties are its
// values, read and written by name as text, with names that clients can exclude.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/serialization/serializable_object.h"
#include "core/variables/propertysets/property_set_interfaces.h"

namespace quillon {

class TPropertyInfo;

class TKWPropertySetObject : public TSerializableObject, public IPropertySet, public IPropertySetPrivate {
  QUILLON_CLASS(TKWPropertySetObject, TSerializableObject)

 public:
  TKWPropertySetObject();

  std::string Get_Category() override;
  std::string Get_Name() override;
  void Set_Name(const std::string& name) override;
  void Reset() override;
  std::string GetName() const;
  void SetName(std::string name);

  std::string TypeName() override;
  std::string GetPropertyAsString(const std::string& name, bool raiseExceptions) override;
  bool HasProperty(const std::string& name) const override;
  void SetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions) override;
  TVariant GetObject() override;
  std::string GetPropertyList() override;
  bool CanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) override;
  std::string ToString() override;
  std::shared_ptr<IStringsObject> Get_ExcludedProperties() override;
  std::shared_ptr<IStringsObject> Get_GetMemberNames() override;
  std::string GetPropertyAlias(const std::string& name) override;
  std::string GetPropertyListEx(bool excludeOptions) override;

  TObject* GetImplementation() override { return this; }
  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return nullptr; }

  // What scripts call (registered with the scripting service under the names without the
  // suffix).
  std::string GetPropertyAsStringForScripting(const std::string& name, bool raiseExceptions);
  void SetPropertyAsStringForScripting(const std::string& name, const std::string& value, bool raiseExceptions);
  bool HasPropertyForScripting(const std::string& name);
  std::string TypeNameForScripting();

  // Names joined by "," as the property lists give them.
  static std::string JoinNames(const std::vector<std::string>& names);

  // Keeps name out of the property lists (each name once).
  void HideProperty(const std::string& name);

 protected:
  // The published, not excluded, not hidden property names in sorted order, as comma text.
  virtual std::string GetObjectPropertyList();
  virtual TVariant GetDispatchObject();
  virtual bool InternalCanAcceptValue(const std::string& name, const std::string& value, std::string& typeName);
  virtual std::string InternalGetTypeName() = 0;
  virtual bool InternalHasProperty(const std::string& name) const;
  virtual std::string InternalGetPropertyAsString(const std::string& name, bool raiseExceptions);
  virtual void InternalSetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions);
  virtual void InternalReset() {}
  // Takes the kind's option properties out of names.
  virtual void ExcludeOptions(std::vector<std::string>& names);

  bool IsExcluded(const std::string& name) const;
  // The published property of that name unless it is excluded; null otherwise.
  const TPropertyInfo* AvailableProperty(const std::string& name) const;
  std::vector<std::string> ObjectPropertyNames() const;

 private:
  std::string FName;
  std::shared_ptr<IStringsObject> excluded_;
  std::vector<std::string> hidden_;
};

// Registers the scripting forms of the property-set operations with the scripting service.
void RegisterPropertySetScriptMethods();

}  // namespace quillon
