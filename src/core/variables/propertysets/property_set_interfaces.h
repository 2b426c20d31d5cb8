// What actions, expressions and scripts see of a property set: a named project object that
// holds values under property names, read and written as text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/base/variant.h"
#include "core/serialization/project_object.h"

namespace quillon {

class IStringsObject;
class IPropertyStore;
class TObject;
enum class TKWUserActionPropertyType : int;

QUILLON_DECLARE_EXCEPTION(EPropertySetException, Exception);

// The category every property set reports.
inline constexpr std::string_view kPropertySetCategory = "PropertySetObject";

class IPropertySet : public virtual IProjectObject {
 public:
  static constexpr std::string_view IID = "{D836BDF4-78EE-43C9-8F98-D83FD7A81961}";

  virtual std::string TypeName() = 0;
  // An excluded name always raises; an unknown one raises only when raiseExceptions is set
  // and otherwise gives the empty text.
  virtual std::string GetPropertyAsString(const std::string& name, bool raiseExceptions) = 0;
  virtual bool HasProperty(const std::string& name) const = 0;
  virtual void SetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions) = 0;
  // The set as a script object (a variant holding a dispatch object).
  virtual TVariant GetObject() = 0;
  // Property names as comma text.
  virtual std::string GetPropertyList() = 0;
  // Whether value is a valid text for the property; typeName receives the type's name.
  virtual bool CanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) = 0;
  virtual std::string ToString() = 0;
  // The names hidden from this set; clients add to it.
  virtual std::shared_ptr<IStringsObject> Get_ExcludedProperties() = 0;
  // A new strings object of the member names.
  virtual std::shared_ptr<IStringsObject> Get_GetMemberNames() = 0;
  virtual std::string GetPropertyAlias(const std::string& name) = 0;
  virtual std::string GetPropertyListEx(bool excludeOptions) = 0;
};

class IPropertySetPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0460DF9A-2682-474D-BF5E-1A05049482E7}";
  // The set object itself.
  virtual TObject* GetImplementation() = 0;
  // The store of a custom set; none for the built-in kinds.
  virtual std::shared_ptr<IPropertyStore> GetPropertyStore() = 0;
};

// What a custom set reads of a property-set type that an action package defines; the
// package model's definition derives from it.
class IKWUserPropertySetView : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7E3A9C25-61B4-4D0F-8C2E-94A1D5F6B708}";
  virtual std::string GetTypeName() const = 0;
  virtual int GetPropertyCount() const = 0;
  virtual std::string GetPropertyName(int index) const = 0;
  virtual std::string GetPropertyDefaultValue(int index) const = 0;
  virtual TKWUserActionPropertyType GetPropertyType(int index) const = 0;
};

// "propertyset." + the type name in lower case without blanks and dots.
std::string CustomPropertySetSerializeName(std::string_view typeName);

class IKWCustomPropertySet : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E501A226-D469-499A-887A-B3947F0EDC39}";
  // Rebuilds the store from the definition and takes its type name.
  virtual void Setup(const std::shared_ptr<IKWUserPropertySetView>& definition) = 0;
};

}  // namespace quillon
