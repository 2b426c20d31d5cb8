// Kind, type name and value channel of the C++ types that properties and method parameters
// may have, shared by the property and method builders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/property_info.h"
#include "core/base/reflection/set.h"

namespace quillon {

// Declarations are enough here, since the traits use both types only as template arguments.
class TStringList;
class TVariant;

namespace reflection_detail {

// The form in which a value travels, matching the accessor groups of TPropertyInfo::Access:
// int64_t, double, string, variant or string list. kNone matches no group.
enum class Channel { kOrd, kFloat, kStr, kVariant, kStrings, kNone };

// Matches only the plain type: a const or reference std::function falls to this false case.
template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// Member exists only in the specialization for TSet, so test value before naming it.
template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {
  using Member = E;
};

// Kind, type name and value channel of a property's C++ type.
template <class T, class = void>
struct PropTraits;

// Shared by the integer and character types, whose values all fit an int64_t bit for bit.
template <class T, TTypeKind K, const char* N>
struct OrdTraits {
  static constexpr Channel channel = Channel::kOrd;
  static constexpr TTypeKind kind = K;
  static std::string Name() { return N; }
  static const TEnumTypeInfo* Enum() { return nullptr; }
  // A uint64_t above the int64_t range turns negative and FromOrd restores it:
  // 18446744073709551615 travels as -1.
  static int64_t ToOrd(T v) { return int64_t(v); }
  // Narrows without a range check: 300 written to a uint8_t becomes 44.
  static T FromOrd(int64_t v) { return T(v); }
};

// Named arrays, because a string literal cannot be a template argument for N. Being inline, each
// has one address in the whole program, so OrdTraits names the same type in every source file.
inline constexpr char kInteger[] = "Integer";
inline constexpr char kCardinal[] = "Cardinal";
inline constexpr char kInt64[] = "Int64";
inline constexpr char kUInt64[] = "UInt64";
inline constexpr char kWord[] = "Word";
inline constexpr char kByte[] = "Byte";
inline constexpr char kSmallInt[] = "SmallInt";
inline constexpr char kChar[] = "Char";
inline constexpr char kAnsiChar[] = "AnsiChar";
inline constexpr char kShortInt[] = "ShortInt";

// A type that matches no specialization leaves PropTraits incomplete, so using it fails at compile
// time.
template <> struct PropTraits<int32_t> : OrdTraits<int32_t, TTypeKind::tkInteger, kInteger> {};
template <> struct PropTraits<uint32_t> : OrdTraits<uint32_t, TTypeKind::tkInteger, kCardinal> {};
template <> struct PropTraits<int16_t> : OrdTraits<int16_t, TTypeKind::tkInteger, kSmallInt> {};
template <> struct PropTraits<uint16_t> : OrdTraits<uint16_t, TTypeKind::tkInteger, kWord> {};
template <> struct PropTraits<uint8_t> : OrdTraits<uint8_t, TTypeKind::tkInteger, kByte> {};
template <> struct PropTraits<int8_t> : OrdTraits<int8_t, TTypeKind::tkInteger, kShortInt> {};
template <> struct PropTraits<int64_t> : OrdTraits<int64_t, TTypeKind::tkInt64, kInt64> {};
template <> struct PropTraits<uint64_t> : OrdTraits<uint64_t, TTypeKind::tkInt64, kUInt64> {};
// char16_t is a type distinct from uint16_t, which lets two types of equal width report different
// kinds.
template <> struct PropTraits<char16_t> : OrdTraits<char16_t, TTypeKind::tkWChar, kChar> {};
// Where char is signed, byte 0xE9 travels as -23, and FromOrd gives the same byte back.
template <> struct PropTraits<char> : OrdTraits<char, TTypeKind::tkChar, kAnsiChar> {};

// Reported as an enumeration, so code that handles enumerations by their type info covers it too.
template <>
struct PropTraits<bool> {
  static constexpr Channel channel = Channel::kOrd;
  static constexpr TTypeKind kind = TTypeKind::tkEnumeration;
  static std::string Name() { return "Boolean"; }
  static const TEnumTypeInfo* Enum() { return &BooleanTypeInfo(); }
  static int64_t ToOrd(bool v) { return v ? 1 : 0; }
  // Any nonzero value counts as true, so -1 written reads back as 1.
  static bool FromOrd(int64_t v) { return v != 0; }
};

template <class E>
struct PropTraits<E, std::enable_if_t<ReflectedEnum<E>>> {
  static constexpr Channel channel = Channel::kOrd;
  static constexpr TTypeKind kind = TTypeKind::tkEnumeration;
  static std::string Name() { return EnumInfo<E>().Name(); }
  static const TEnumTypeInfo* Enum() { return &EnumInfo<E>(); }
  static int64_t ToOrd(E v) { return int64_t(static_cast<int>(v)); }
  // Passes through int and does not check that the number names a member of E.
  static E FromOrd(int64_t v) { return static_cast<E>(int(v)); }
};

template <class S>
struct PropTraits<S, std::enable_if_t<IsSet<S>::value>> {
  using E = typename IsSet<S>::Member;
  static constexpr Channel channel = Channel::kOrd;
  static constexpr TTypeKind kind = TTypeKind::tkSet;
  static std::string Name() { return "set of " + EnumInfo<E>().Name(); }
  static const TEnumTypeInfo* Enum() { return &EnumInfo<E>(); }
  // Bit n stands for the member with ordinal n: a set of members 0 and 2 travels as 5. With member
  // 63 present the number is negative.
  static int64_t ToOrd(S v) { return int64_t(v.Bits()); }
  // Takes the bits as they come, including those that belong to no member.
  static S FromOrd(int64_t v) { return S::FromBits(uint64_t(v)); }
};

template <>
struct PropTraits<double> {
  static constexpr Channel channel = Channel::kFloat;
  static constexpr TTypeKind kind = TTypeKind::tkFloat;
  static std::string Name() { return "Double"; }
  static const TEnumTypeInfo* Enum() { return nullptr; }
};
// Differs from double in name only; the value travels as a double, which holds every float
// exactly.
template <>
struct PropTraits<float> : PropTraits<double> {
  static std::string Name() { return "Single"; }
};

template <>
struct PropTraits<std::string> {
  static constexpr Channel channel = Channel::kStr;
  static constexpr TTypeKind kind = TTypeKind::tkUString;
  static std::string Name() { return "string"; }
  static const TEnumTypeInfo* Enum() { return nullptr; }
};

template <>
struct PropTraits<TVariant> {
  static constexpr Channel channel = Channel::kVariant;
  static constexpr TTypeKind kind = TTypeKind::tkVariant;
  static std::string Name() { return "Variant"; }
  static const TEnumTypeInfo* Enum() { return nullptr; }
};

template <>
struct PropTraits<TStringList> {
  static constexpr Channel channel = Channel::kStrings;
  static constexpr TTypeKind kind = TTypeKind::tkClass;
  static std::string Name() { return "TStrings"; }
  static const TEnumTypeInfo* Enum() { return nullptr; }
};
// The list and a pointer to it share one description, so either spelling of the type works.
template <>
struct PropTraits<TStringList*> : PropTraits<TStringList> {};

// The signature plays no part: every std::function type gets the same kind and name, and no value
// channel.
template <class F>
struct PropTraits<F, std::enable_if_t<IsStdFunction<F>::value>> {
  static constexpr Channel channel = Channel::kNone;
  static constexpr TTypeKind kind = TTypeKind::tkMethod;
  static std::string Name() { return "TNotifyEvent"; }
  static const TEnumTypeInfo* Enum() { return nullptr; }
};

}  // namespace reflection_detail

}  // namespace quillon
