// Text in expressions, with the members a user may call on it: Length, case, trimming,
// SubString and Contains.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"

namespace quillon {

class ITextDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{6AEF3D8B-778F-46F7-8065-E25ED06AA360}";
  virtual std::string TextValue() const = 0;
  virtual void SetTextValue(std::string value) = 0;
};

// Type "string". Length is an integer descriptor of the UTF-16 length; the other members are
// functions (see text_functions.h). ToUpper and ToLower change only the letters a to z.
// Positions and counts of SubString are UTF-16 units from 1.
class TTextDescriptor : public TBaseDescriptor, public virtual ITextDescriptor {
 public:
  explicit TTextDescriptor(std::string value) : value_(std::move(value)) {}
  std::string TextValue() const override { return value_; }
  void SetTextValue(std::string value) override { value_ = std::move(value); }
  std::string GetObjectTypeName() const override { return "string"; }
  std::vector<std::string> GetMemberNames() const override;
  TValue GetValue() const override { return TValue(value_); }
  // The text itself: the base's form goes through a variant, copying it twice.
  std::string ToString() const override { return value_; }
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TTextDescriptor"; }

 private:
  std::string value_;
};

}  // namespace quillon
