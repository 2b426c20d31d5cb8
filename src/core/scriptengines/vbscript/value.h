// A VBScript value: a variant with the language's subtypes (the codes VarType answers) and
// value-semantic arrays. Objects are shared; Nothing is an Object holding no reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/interface.h"

namespace quillon::vbscript {

enum class VT : uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Variant = 12,
  Byte = 17,
  Array = 0x200C,
};

class Array;

class Value {
 public:
  Value() noexcept = default;

  static Value Null() { return Value(VT::Null); }
  static Value Integer(int16_t v) { return Int(VT::Integer, v); }
  static Value Long(int32_t v) { return Int(VT::Long, v); }
  static Value Byte(uint8_t v) { return Int(VT::Byte, v); }
  static Value Boolean(bool v) { return Int(VT::Boolean, v ? -1 : 0); }
  static Value Error(int32_t code) { return Int(VT::Error, code); }
  // Scaled by 10,000.
  static Value Currency(int64_t scaled) { return Int(VT::Currency, scaled); }
  static Value Single(float v) { return Real(VT::Single, v); }
  static Value Double(double v) { return Real(VT::Double, v); }
  static Value Date(double v) { return Real(VT::Date, v); }
  static Value String(std::string text) {
    Value v(VT::String);
    v.text_ = std::move(text);
    return v;
  }
  // A null object is Nothing.
  static Value Object(std::shared_ptr<IInterface> object) {
    Value v(VT::Object);
    v.ref_ = std::move(object);
    return v;
  }
  static Value FromArray(std::shared_ptr<vbscript::Array> array);

  VT Type() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == VT::Empty; }
  bool IsNull() const noexcept { return type_ == VT::Null; }
  bool IsString() const noexcept { return type_ == VT::String; }
  bool IsObject() const noexcept { return type_ == VT::Object; }
  bool IsArray() const noexcept { return type_ == VT::Array; }
  bool IsNothing() const noexcept { return type_ == VT::Object && !ref_; }
  bool IsIntegral() const noexcept {
    return type_ == VT::Integer || type_ == VT::Long || type_ == VT::Byte || type_ == VT::Boolean;
  }
  // Integer, Long, Single, Double, Currency, Byte (and Empty, which reads as 0).
  bool IsNumber() const noexcept;

  // The raw payloads; which one is meaningful depends on Type().
  int64_t Int() const noexcept { return int_; }
  double Real() const noexcept { return real_; }
  bool Bool() const noexcept { return int_ != 0; }
  const std::string& Text() const noexcept { return text_; }
  std::string& MutableText() noexcept { return text_; }
  const std::shared_ptr<IInterface>& Ref() const noexcept { return ref_; }
  vbscript::Array* ArrayPtr() const noexcept;
  std::shared_ptr<vbscript::Array> SharedArray() const;
  // The array for writing: an array shared with another value is copied first, so arrays
  // behave as values (assignment copies) without copying on every read.
  vbscript::Array& UniqueArray();

 private:
  explicit Value(VT type) noexcept : type_(type) {}
  static Value Int(VT type, int64_t v) {
    Value r(type);
    r.int_ = v;
    return r;
  }
  static Value Real(VT type, double v) {
    Value r(type);
    r.real_ = v;
    return r;
  }

  VT type_ = VT::Empty;
  union {
    int64_t int_ = 0;
    double real_;
  };
  std::string text_;
  std::shared_ptr<IInterface> ref_;  // the object, or the Array
};

// An array of values with up to 60 dimensions, each from 0 to its upper bound. The first
// index varies slowest. Fixed arrays (declared with bounds in Dim) refuse ReDim and Erase frees
// nothing but resets their elements.
class Array : public IInterface {
 public:
  Array() = default;
  Array(std::vector<int32_t> upperBounds, bool fixed);
  Array(const Array&) = default;
  ~Array() override;

  int Dimensions() const noexcept { return static_cast<int>(upper_.size()); }
  int32_t UpperBound(int dimension) const { return upper_.at(dimension); }
  const std::vector<int32_t>& UpperBounds() const noexcept { return upper_; }
  bool Fixed() const noexcept { return fixed_; }
  std::size_t Size() const noexcept { return elements_.size(); }
  std::vector<Value>& Elements() noexcept { return elements_; }
  const std::vector<Value>& Elements() const noexcept { return elements_; }
  // Flat position of an index list, or -1 when the count or a bound is wrong.
  int64_t Offset(const std::vector<int64_t>& index) const noexcept;
  // New bounds; with preserve only the last dimension may change and elements are kept.
  void Resize(std::vector<int32_t> upperBounds, bool preserve);

 private:
  std::vector<int32_t> upper_;
  std::vector<Value> elements_;
  bool fixed_ = false;
};

// Releases the objects and arrays among the values one after another instead of one inside the
// other, so that a chain a script built a million links long cannot exhaust the native stack.
void ReleaseValues(std::vector<Value>& values) noexcept;

// Elements an array may hold, and bytes a string may hold; past them the run gives error 7.
inline constexpr std::size_t kMaxArrayElements = std::size_t{1} << 24;
inline constexpr std::size_t kMaxStringBytes = std::size_t{1} << 26;

}  // namespace quillon::vbscript
