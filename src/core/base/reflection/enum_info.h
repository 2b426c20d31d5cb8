// Names of enumeration members for the reflection layer: project files, logs and scripts
// store enumerations by member name, so every published enumeration carries its names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillon {

// What the reflection layer knows of one enumeration type.
class TEnumTypeInfo {
 public:
  // memberList is the stringized declaration list: "bsReady, bsBreak, bsUnused1".
  TEnumTypeInfo(std::string_view typeName, std::string_view memberList, bool isBoolean = false);
  TEnumTypeInfo(std::string_view typeName, std::vector<std::string> members, bool isBoolean = false);

  const std::string& Name() const noexcept { return name_; }
  int Count() const noexcept { return int(members_.size()); }
  const std::vector<std::string>& Members() const noexcept { return members_; }
  // Member name of an ordinal; empty for an ordinal out of range.
  std::string NameOf(int64_t ordinal) const;
  // Ordinal of a member name, compared case-insensitively; nothing when not a member.
  std::optional<int> OrdinalOf(std::string_view member) const;
  // The Boolean types (Boolean, ByteBool, WordBool, LongBool) are enumerations of False, True.
  bool IsBoolean() const noexcept { return isBoolean_; }

 private:
  std::string name_;
  std::vector<std::string> members_;
  bool isBoolean_;
};

// The Boolean types as enumerations, named as the type system names them.
const TEnumTypeInfo& BooleanTypeInfo();
const TEnumTypeInfo& ByteBoolTypeInfo();
const TEnumTypeInfo& WordBoolTypeInfo();
const TEnumTypeInfo& LongBoolTypeInfo();

// EnumTypeInfoOf(static_cast<E*>(nullptr)) is found by argument-dependent lookup next to E;
// the macros below define it.
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E* tag) {
  { EnumTypeInfoOf(tag) } -> std::same_as<const TEnumTypeInfo&>;
};

template <ReflectedEnum E>
const TEnumTypeInfo& EnumInfo() {
  return EnumTypeInfoOf(static_cast<E*>(nullptr));
}

}  // namespace quillon

// Attaches member names to an enumeration declared elsewhere, in the enumeration's namespace:
//   QUILLON_ENUM_NAMES(TObjectState, osReading, osWriting, osDestroying)
#define QUILLON_ENUM_NAMES(Name, ...)                                                   \
  inline const ::quillon::TEnumTypeInfo& EnumTypeInfoOf(Name*) {                        \
    static const ::quillon::TEnumTypeInfo info(#Name, #__VA_ARGS__);                    \
    return info;                                                                        \
  }

// Declares an enumeration with ordinals 0..n-1 (the order is stored in files) and its names.
#define QUILLON_ENUM(Name, ...)            \
  enum Name : int { __VA_ARGS__ };         \
  QUILLON_ENUM_NAMES(Name, __VA_ARGS__)

// The same as a scoped enumeration, for member names that would clash.
#define QUILLON_ENUM_CLASS(Name, ...)      \
  enum class Name : int { __VA_ARGS__ };   \
  QUILLON_ENUM_NAMES(Name, __VA_ARGS__)
