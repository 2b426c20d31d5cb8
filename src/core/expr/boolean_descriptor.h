// True or false in expressions ("True", "False" as text); no members.
#pragma once

#include <string>
#include <string_view>

#include "core/expr/base_descriptor.h"

namespace quillon {

// Gives callers the bare bool without a detour through TValue.
class IBooleanDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{626B771E-01B6-4C61-B3F5-28999F7E291D}";
  virtual bool BoolValue() const = 0;
};

// Both bases derive virtually from IDescriptor, so the object holds one such base and these
// overrides serve either interface.
class TBooleanDescriptor : public TMemberlessDescriptor, public virtual IBooleanDescriptor {
 public:
  explicit TBooleanDescriptor(bool value) : value_(value) {}
  bool BoolValue() const override { return value_; }
  std::string GetObjectTypeName() const override { return "boolean"; }
  // False is a value too, not an empty one, so ToString gives "False".
  TValue GetValue() const override { return TValue(value_); }
  std::string_view ClassName() const override { return "TBooleanDescriptor"; }

 private:
  bool value_;
};

}  // namespace quillon
