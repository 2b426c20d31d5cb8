// An ordered store of typed, named values that package-defined options, custom property sets
// and custom actions keep their properties in, and that scripts address by property name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/variant.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

// Type codes of stored properties, as action packages number them.
enum TPropertyStoreType : int {
  pstString = 0,
  pstStrings = 1,
  pstInteger = 2,
  pstBoolean = 3,
  pstDateTime = 4,
  pstDouble = 5,
};

// How editors show a stored property; the store keeps these and does nothing with them.
struct TPropertyAttributes {
  bool Hidden = false;
  bool ReadOnly = false;
  std::string Category;
  std::string Description;
  std::string Alias;
  int StringSubType = 0;
  std::string FileFilter;
  friend bool operator==(const TPropertyAttributes&, const TPropertyAttributes&) = default;
};

// One stored property. Values are kept as text; the typed getters convert it and raise
// EConvertError when it is no value of the type, the typed setters write the type's text.
class IProperty : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A8C6129E-923C-4B8D-B9D2-4901C2C86FD4}";

  virtual std::string GetName() const = 0;
  virtual int GetType() const = 0;
  virtual std::string GetAsString() const = 0;
  virtual void SetAsString(std::string value) = 0;
  virtual int32_t GetAsInteger() const = 0;
  virtual void SetAsInteger(int32_t value) = 0;
  // The empty text reads as False.
  virtual bool GetAsBoolean() const = 0;
  virtual void SetAsBoolean(bool value) = 0;
  virtual double GetAsDouble() const = 0;
  virtual void SetAsDouble(double value) = 0;
  virtual double GetAsDateTime() const = 0;
  virtual void SetAsDateTime(double value) = 0;
  // By the property's type; a text that is no value of the type reads as the text itself.
  virtual TVariant GetValue() const = 0;
  // Converts to the property's type first (EConvertError, EVariantError when it cannot).
  virtual void SetValue(const TVariant& value) = 0;
  virtual bool GetEncrypted() const = 0;
  virtual void SetEncrypted(bool value) = 0;
  virtual TPropertyAttributes GetAttributes() const = 0;
  virtual void SetAttributes(const TPropertyAttributes& value) = 0;
};

class IPropertyStore : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{AEF39A7D-3246-4B4B-8C79-7382B24E2067}";

  virtual int Count() const = 0;
  // Raises EListError for an index outside 0 to Count() - 1.
  virtual std::shared_ptr<IProperty> GetProperty(int index) const = 0;
  // Names compare without regard to ASCII case; empty / -1 when there is none.
  virtual std::shared_ptr<IProperty> FindProperty(std::string_view name) const = 0;
  virtual int IndexOf(std::string_view name) const = 0;
};

// Defines the properties of a store.
class IPropertyStoreBuilder : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{28D87A40-BA0F-4342-8407-46DF7B48D45D}";

  // Appends a property. Raises EArgumentException for an empty name, a name the store
  // already holds or a type code outside the table; a default that is no value of the type
  // raises EConvertError. Nothing is added when it raises.
  virtual std::shared_ptr<IProperty> AddProperty(const std::string& name, int type, const TVariant& initial) = 0;
  virtual void RemoveAll() = 0;
};

// An object that keeps its values in a property store (custom property sets, package options).
class IHasPropertyStore : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B8309ADD-1788-4C3A-BC2D-B4C3EFFB65B6}";
  virtual std::shared_ptr<IPropertyStore> GetPropertyStore() = 0;
};

// A new, empty store that also answers IPropertyStoreBuilder. Scripts see each property by
// its name (read and write its value) and "Count".
std::shared_ptr<IPropertyStore> NewPropertyStore();
// A property outside any store (the context server's co-class of properties).
std::shared_ptr<IProperty> NewStoredProperty(std::string name, int type, std::string value);

}  // namespace quillon
