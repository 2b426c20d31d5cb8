// Descriptions of native classes for managed code: the methods registered for scripts by name
// and the published properties, with parameter and type names as .NET code spells them. One
// description per class is kept until a new method registration for the class drops it.
// Its own namespace: the names clash with the reflection and dispatch types.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/reflection/property_info.h"
#include "platform/clr/class_handle.h"

namespace quillon {

class TClassInfo;

namespace class_info {

class ITypeInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{32B20F78-95CC-4864-803B-673D1B78F22D}";
  virtual std::string GetName() = 0;
  // The class's handle for a class type; 0 else.
  virtual TClassHandle GetClass() = 0;
  virtual bool GetIsClass() = 0;
  virtual std::string ToString() = 0;
};

class IParameterInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{FE863B3E-4B18-40B0-B079-2F8D975C3EFA}";
  virtual std::string GetName() = 0;
  virtual std::string GetTypeName() = 0;
  // A value goes in: constant, by-value and by-reference parameters.
  virtual bool GetInParam() = 0;
  // A value comes out: by-reference and out parameters.
  virtual bool GetOutParam() = 0;
  virtual TClassHandle GetClassAddress() = 0;
  virtual std::string ToString() = 0;
};

class IMethodInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{4E9F048D-2AD7-4201-834B-01A073353AA3}";
  virtual std::string GetName() = 0;
  virtual const std::vector<std::shared_ptr<IParameterInfo>>& GetParameters() = 0;
  // None for a procedure.
  virtual std::shared_ptr<ITypeInfo> GetReturnType() = 0;
  virtual std::string ToString() = 0;
};

class IPropertyInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2DB49BC5-9221-43E7-954A-A3D0960F9FF3}";
  virtual bool GetCanSet() = 0;
  virtual bool GetCanGet() = 0;
  virtual std::string GetTypeName() = 0;
  virtual TClassHandle GetClassAddress() = 0;
  virtual std::string GetName() = 0;
  // The property declares an ordinal default other than 0.
  virtual bool GetIsDefault() = 0;
  virtual std::string ToString() = 0;
};

class IClassInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{406A83AB-07C8-4556-879A-F42F23B22199}";
  // In declaration order; names are unique as they are written.
  virtual const std::vector<std::shared_ptr<IPropertyInfo>>& GetProperties() = 0;
  // The property of exactly that name; none else.
  virtual std::shared_ptr<IPropertyInfo> GetProperty(std::string_view name) = 0;
  virtual const std::vector<std::shared_ptr<IMethodInfo>>& GetMethods() = 0;
  // The last property whose GetIsDefault is true; empty for none.
  virtual std::string GetDefaultPropName() = 0;
  virtual const TClassInfo* GetClass() = 0;
  virtual std::string GetClassName() = 0;
  // The class as a declaration: public methods, then published properties.
  virtual std::string ToString() = 0;
};

class IClassInfoCache : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9AEE8A36-DA62-4D6B-9609-B7DCA3EB3A55}";
  // None for no class; the cached description, else a new one, cached.
  virtual std::shared_ptr<IClassInfo> GetClassInfo(const TClassInfo* cls) = 0;
  // Drops the descriptions of the class and of the cached classes that inherit from it.
  virtual void RemoveClassInfo(const TClassInfo& cls) = 0;
};

// A description built now, from the registrations made so far.
std::shared_ptr<IClassInfo> NewClassInfo(const TClassInfo& cls);

// The type name .NET code knows a reflected type by: "Int32", "Char", "Double", "Byte",
// "String", "Object", a class's name, or empty for a method reference.
std::string DotNetTypeName(TTypeKind kind, const std::string& typeName);

// The process-wide cache, shared by the run threads and the registrations.
std::shared_ptr<IClassInfoCache> ClassInfoCache();
// Makes the cache a singleton of the service container.
void RegisterClassInfoCache();

}  // namespace class_info

}  // namespace quillon
