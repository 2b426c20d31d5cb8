// The engine's own string formatter with the run-time library's Format rules:
//   "%" [index ":"] ["-"] [width] ["." precision] type,  type one of d u e f g n m p s x,
// "%%" for a percent sign, "*" taking a width, precision or index from the arguments.
// A specifier that does not fit its argument raises EConvertError
// "Format '<format>' invalid or incompatible with argument". No printf underneath.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "core/base/format_settings.h"

namespace quillon {

class TVariant;

// One argument of Format, held by value or by view: it lives only as long as the call's
// argument list. Integers go to d/u/x, doubles to e/f/g/n/m, text and characters to s,
// pointers to p, a TVariant to whichever type the specifier asks for. A Boolean fits none.
class FormatArg {
 public:
  enum class Kind : uint8_t { Int32, Int64, UInt64, Double, String, Char, Pointer, Boolean, Variant };

  FormatArg(bool value) : kind_(Kind::Boolean) { b_ = value; }
  FormatArg(char value) : kind_(Kind::Char) { c_ = value; }
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T value) {
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      kind_ = Kind::Int32;
      i_ = value;
    } else if constexpr (std::is_signed_v<T> || sizeof(T) < 8) {
      kind_ = Kind::Int64;
      i_ = static_cast<int64_t>(value);
    } else {
      kind_ = Kind::UInt64;
      u_ = static_cast<uint64_t>(value);
    }
  }
  FormatArg(double value) : kind_(Kind::Double) { d_ = value; }
  FormatArg(const char* value) : kind_(Kind::String), s_(value ? value : "") {}
  FormatArg(std::string_view value) : kind_(Kind::String), s_(value) {}
  FormatArg(const std::string& value) : kind_(Kind::String), s_(value) {}
  FormatArg(const void* value) : kind_(Kind::Pointer) { p_ = value; }
  FormatArg(const TVariant& value) : kind_(Kind::Variant) { v_ = &value; }

  Kind kind() const noexcept { return kind_; }
  int64_t AsInt64() const noexcept { return i_; }
  uint64_t AsUInt64() const noexcept { return u_; }
  double AsDouble() const noexcept { return d_; }
  std::string_view AsString() const noexcept { return kind_ == Kind::Char ? std::string_view(&c_, 1) : s_; }
  const void* AsPointer() const noexcept { return p_; }
  bool AsBoolean() const noexcept { return b_; }
  const TVariant& AsVariant() const noexcept { return *v_; }

 private:
  Kind kind_;
  union {
    int64_t i_;
    uint64_t u_;
    double d_;
    const void* p_;
    const TVariant* v_;
    char c_;
    bool b_;
  };
  std::string_view s_;
};

std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const FormatSettings& settings);
// For argument lists built at run time (script and expression functions).
std::string Format(std::string_view format, std::span<const FormatArg> args,
                   const FormatSettings& settings = DefaultFormatSettings());

}  // namespace quillon
