// A property set whose properties come from a type that an action package defines; its values
// live in a property store and are written to project files as custom properties.
#pragma once

#include <memory>
#include <string>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/serialization/serializable.h"
#include "core/variables/propertysets/property_set_object.h"
#include "platform/actionctx/property_store.h"

namespace quillon {

class TKWCustomPropertySetObject : public TKWPropertySetObject,
                                   public ISerializeAs,
                                   public IHasPropertyStore,
                                   public IKWCustomPropertySet,
                                   public ICustomPropertyObject {
  QUILLON_CLASS(TKWCustomPropertySetObject, TKWPropertySetObject)

 public:
  TKWCustomPropertySetObject();

  std::string GetTypeName() const;
  // Takes the type name and, when the type registry knows the type, its properties.
  void SetTypeName(std::string typeName);
  void Setup(const std::shared_ptr<IKWUserPropertySetView>& definition) override;

  bool HasProperty(const std::string& name) const override { return TKWPropertySetObject::HasProperty(name); }
  std::string ToString() override { return {}; }
  std::shared_ptr<IStringsObject> Get_GetMemberNames() override;
  std::string GetPropertyListEx(bool excludeOptions) override;
  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return store_; }
  std::string GetSerializeAs() const override;
  void UpdateProperty(const std::string& name, const std::string& value) override;
  void WriteProperties(ICustomPropertyWriter& writer) override;

 protected:
  std::string GetObjectPropertyList() override;
  TVariant GetDispatchObject() override;
  bool InternalCanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) override;
  std::string InternalGetTypeName() override { return GetTypeName(); }
  bool InternalHasProperty(const std::string& name) const override;
  std::string InternalGetPropertyAsString(const std::string& name, bool raiseExceptions) override;
  void InternalSetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions) override;

 private:
  std::shared_ptr<IProperty> StoredProperty(const std::string& name, bool raiseExceptions) const;

  std::shared_ptr<IPropertyStore> store_;
  std::string FTypeName;
};

// The script object of a custom set: its fixed members and each stored property by name.
class TKWCustomPropertySetDispatchWrapper : public TKWInterfacedDispatchWrapper {
 public:
  TKWCustomPropertySetDispatchWrapper(std::shared_ptr<IPropertyStore> store, std::string typeName);

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;
  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>& index) override;

 private:
  std::shared_ptr<IProperty> Named(const std::vector<TVariant>& args) const;
  std::shared_ptr<IProperty> OfId(DISPID id) const;

  std::shared_ptr<IPropertyStore> store_;
  std::string typeName_;
};

}  // namespace quillon
