// One published (or public) property of a class: its name, type, accessors and the marks that
// serialization, script dispatch, option objects and property copying read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/base/names.h"
#include "core/base/reflection/attributes.h"

namespace quillon {

class TObject;
class TStringList;
class TVariant;
class TEnumTypeInfo;

// Kinds of property types, in the order the stored type codes use.
enum class TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64,
  tkDynArray, tkUString, tkClassRef, tkPointer, tkProcedure
};

class TPropertyInfo {
 public:
  // Accessors, set by the class builder; only those of the property's kind are present.
  struct Access {
    std::function<int64_t(const TObject&)> getOrd;  // integers, characters, enumerations, sets (bits)
    std::function<void(TObject&, int64_t)> setOrd;
    std::function<double(const TObject&)> getFloat;
    std::function<void(TObject&, double)> setFloat;
    std::function<std::string(const TObject&)> getStr;
    std::function<void(TObject&, const std::string&)> setStr;
    std::function<TVariant(const TObject&)> getVariant;
    std::function<void(TObject&, const TVariant&)> setVariant;
    std::function<TStringList*(TObject&)> getStrings;  // string-list objects
    std::function<bool(const TObject&)> stored;         // empty: always stored
  };

  TPropertyInfo(std::string name, std::string typeName, TTypeKind kind, const TEnumTypeInfo* enumType,
                Access access)
      : name_(std::move(name)), nameKey_(NameHash(name_)), typeName_(std::move(typeName)), kind_(kind),
        enumType_(enumType), access_(std::move(access)) {}

  const std::string& Name() const noexcept { return name_; }
  // NameHash of the name, kept so that each class inheriting the property indexes it unhashed.
  std::size_t NameKey() const noexcept { return nameKey_; }
  // The type's name as the type system spells it: "string", "Integer", "Boolean", "TStrings".
  const std::string& TypeName() const noexcept { return typeName_; }
  TTypeKind Kind() const noexcept { return kind_; }
  // The enumeration of an enumeration property, the member type of a set; else null.
  const TEnumTypeInfo* EnumType() const noexcept { return enumType_; }

  bool IsPublished() const noexcept { return published_; }
  bool IsReadable() const noexcept { return readable_; }
  bool IsWritable() const noexcept { return writable_; }
  bool IsStored(const TObject& object) const { return !access_.stored || access_.stored(object); }

  // The declared default of an ordinal property; a property without one is always written.
  const std::optional<int64_t>& Default() const noexcept { return default_; }
  bool SerializeIfForced() const noexcept { return serializeIfForced_; }
  // Present when the value is stored enciphered; the text is the key (may be empty).
  const std::optional<std::string>& SerializeEncrypted() const noexcept { return encryptedKey_; }
  // Attributes declared with the property (script names and exposure).
  const TAttributeList& Attributes() const noexcept { return attributes_; }

  int64_t GetOrd(const TObject& object) const;
  void SetOrd(TObject& object, int64_t value) const;
  double GetFloat(const TObject& object) const;
  void SetFloat(TObject& object, double value) const;
  std::string GetStr(const TObject& object) const;
  void SetStr(TObject& object, const std::string& value) const;
  TVariant GetVariant(const TObject& object) const;
  void SetVariant(TObject& object, const TVariant& value) const;
  TStringList* GetStrings(TObject& object) const;

 private:
  template <class C>
  friend class TPropertyBuilder;
  template <class C>
  friend class TClassBuilder;

  std::string name_;
  std::size_t nameKey_;
  std::string typeName_;
  TTypeKind kind_;
  const TEnumTypeInfo* enumType_;
  Access access_;
  bool published_ = true;
  bool readable_ = true;
  bool writable_ = false;
  std::optional<int64_t> default_;
  bool serializeIfForced_ = false;
  std::optional<std::string> encryptedKey_;
  TAttributeList attributes_;
};

}  // namespace quillon
