// Numbers in expressions: floating-point values with Round, Floor and Ceil, and 64-bit
// integers, which have no members.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"

namespace quillon {

class INumericDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{B7468D91-641B-44D5-AE70-BE2B20CBB723}";
  virtual double NumericValue() const = 0;
};

class IIntegerDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{E7952045-E327-4285-A286-66796BC9B897}";
  virtual int64_t IntegerValue() const = 0;
};

// Type "float". Round goes to the nearest whole number, halves to the even one, as a 64-bit
// integer; Floor and Ceil give 32-bit integers, or 64-bit ones beyond that range. A number no
// 64-bit integer can hold fails to round with EVariantOverflowError.
class TNumericDescriptor : public TBaseDescriptor, public virtual INumericDescriptor {
 public:
  explicit TNumericDescriptor(double value) : value_(value) {}
  double NumericValue() const override { return value_; }
  std::string GetObjectTypeName() const override { return "float"; }
  std::vector<std::string> GetMemberNames() const override { return {"Round", "Floor", "Ceil"}; }
  TValue GetValue() const override { return TValue(value_); }
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TNumericDescriptor"; }

 private:
  double value_;
};

// Type "integer"; no members.
class TIntegerDescriptor : public TMemberlessDescriptor, public virtual IIntegerDescriptor {
 public:
  explicit TIntegerDescriptor(int64_t value) : value_(value) {}
  int64_t IntegerValue() const override { return value_; }
  std::string GetObjectTypeName() const override { return "integer"; }
  TValue GetValue() const override { return TValue(value_); }
  std::string_view ClassName() const override { return "TIntegerDescriptor"; }

 private:
  int64_t value_;
};

}  // namespace quillon
