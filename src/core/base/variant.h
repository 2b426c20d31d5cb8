// TVariant: the one dynamic value of the engine (variables, expressions, script and dispatch
// arguments). It holds empty, null, integers, a double, currency, a date-time, a Boolean, UTF-8
// text, a dispatch object or an array, and converts between them by the run-time library's rules.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/base/exception.h"
#include "core/base/interface.h"

namespace quillon {

enum TVarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varDispatch = 0x0009,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varUnknown = 0x000D,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varString = 0x0100,
  varUString = 0x0102,
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
  varByRef = 0x4000,
};

// A variant that cannot take the type asked of it (null to a number, an object to text), or
// an operation that needs another kind of variant.
QUILLON_DECLARE_EXCEPTION(EVariantError, Exception);
QUILLON_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
// A number too large for the type asked of it.
QUILLON_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);

// "Integer", "String", "Array Variant", ... as conversion messages name the types.
std::string VarTypeAsText(uint16_t varType);

class TVariant {
 public:
  TVariant() noexcept = default;
  static TVariant Null();

  TVariant(bool value) : type_(varBoolean), value_(value) {}
  TVariant(int32_t value) : type_(varInteger), value_(int64_t{value}) {}
  TVariant(int64_t value) : type_(varInt64), value_(value) {}
  TVariant(double value) : type_(varDouble), value_(value) {}
  TVariant(std::string value) : type_(varUString), value_(std::move(value)) {}
  TVariant(std::string_view value) : type_(varUString), value_(std::string(value)) {}
  TVariant(const char* value) : type_(varUString), value_(std::string(value ? value : "")) {}
  // Other integer types: narrow ones become Integer, wider ones Int64, unsigned 64-bit UInt64.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, int32_t> && !std::same_as<T, int64_t> &&
             !std::same_as<T, char> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
             !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
  TVariant(T value) {
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)) {
      type_ = varInteger;
      value_ = int64_t{value};
    } else if constexpr (std::is_signed_v<T> || sizeof(T) == 4) {
      type_ = varInt64;
      value_ = static_cast<int64_t>(value);
    } else {
      type_ = varUInt64;
      value_ = static_cast<uint64_t>(value);
    }
  }
  TVariant(char* value) : TVariant(static_cast<const char*>(value)) {}
  // A character is text, not a number, and a pointer is not a Boolean: say which one is meant.
  TVariant(char) = delete;
  template <class T>
  TVariant(T*) = delete;

  static TVariant FromDate(double value);
  static TVariant FromCurrency(int64_t scaledBy10000);
  static TVariant FromDispatch(std::shared_ptr<IInterface> object);
  static TVariant Array(std::vector<TVariant> elements);
  // The narrower kinds by their own type codes (the constructors widen to Integer and Double),
  // for automation callers that must pass or tell exactly these.
  static TVariant FromSmallint(int16_t value);
  static TVariant FromSingle(float value);
  static TVariant FromShortInt(int8_t value);
  static TVariant FromByte(uint8_t value);
  static TVariant FromWord(uint16_t value);
  static TVariant FromLongWord(uint32_t value);
  // A variant by reference (varByRef | varVariant) over a shared cell: every read sees the
  // cell's current value. The cell must not hold a reference itself.
  static TVariant ByRef(std::shared_ptr<TVariant> cell);

  TVarType VarType() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == varEmpty; }
  bool IsNull() const noexcept { return type_ == varNull; }
  bool IsArray() const noexcept { return (type_ & varArray) != 0; }
  bool IsString() const noexcept { return type_ == varUString; }
  // The text a string variant holds, read in place; null for any other variant.
  const std::string* StringIf() const noexcept { return IsString() ? std::get_if<std::string>(&value_) : nullptr; }
  bool IsByRef() const noexcept { return (type_ & varByRef) != 0; }
  // The value a reference points to, or this variant itself. Raises EVariantError for a
  // reference without a cell or to another reference.
  const TVariant& Deref() const;
  // The shared cell of a reference; none for other kinds.
  std::shared_ptr<TVariant> RefCell() const;
  // Integers, floating point and currency (not Booleans, not dates); a reference by its value.
  bool IsNumeric() const noexcept;

  // VarToStr: empty and null give "", Booleans "True"/"False", numbers and dates their
  // default text. Objects and arrays raise EVariantTypeCastError (TryToString answers false).
  std::string ToString() const;
  bool TryToString(std::string& out) const;

  // Empty gives 0 / false; null, objects and arrays raise EVariantTypeCastError; text that is
  // not a number raises EConvertError "Could not convert variant of type (String) into type
  // (Double)"; a value out of range raises EVariantOverflowError. Floating point rounds to
  // the nearest integer, halves to even. True is -1.
  int64_t ToInt64() const;
  int32_t ToInteger() const;
  double ToDouble() const;
  bool ToBoolean() const;
  // Dates and numbers as they are; text through StrToDateTime with the default settings.
  double ToDateTime() const;

  // Empty and null give no object; other kinds raise EVariantTypeCastError.
  std::shared_ptr<IInterface> ToDispatch() const;
  // Raises EVariantError "Variant is not an array" unless IsArray().
  const std::vector<TVariant>& Elements() const;

  // Empty equals empty and null equals null; numbers, currency, dates and Booleans (-1/0)
  // compare by value across kinds; text equals a number when it reads as that number;
  // text compares case-sensitively; objects by identity; arrays element by element.
  bool operator==(const TVariant& other) const;

 private:
  using Elements_ = std::shared_ptr<const std::vector<TVariant>>;
  using Storage = std::variant<std::monostate, int64_t, uint64_t, double, bool, std::string,
                               std::shared_ptr<IInterface>, Elements_, std::shared_ptr<TVariant>>;

  static TVariant OfKind(TVarType type, int64_t value);

  [[noreturn]] void CastError(TVarType target) const;

  TVarType type_ = varEmpty;
  Storage value_;
};

}  // namespace quillon
