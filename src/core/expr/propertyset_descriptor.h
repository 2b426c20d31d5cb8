// A property set in expressions, reached by its name: its properties as text members, its own
// text form as the value.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"

namespace quillon {

class IPropertySet;

class IPropertySetDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{7D7FDFB0-A5CA-41A7-9EB0-27537402AD91}";
};

// Type "propertyset". The set is asked on every request, so later assignments show; its
// errors (a set without a text form, an excluded property) pass through.
class TPropertySetDescriptor : public TBaseDescriptor, public virtual IPropertySetDescriptor {
 public:
  explicit TPropertySetDescriptor(std::shared_ptr<IPropertySet> propertySet) : propertySet_(std::move(propertySet)) {}

  std::string GetObjectTypeName() const override { return "propertyset"; }
  // The set's member names, in its order.
  std::vector<std::string> GetMemberNames() const override;
  TValue GetValue() const override;
  // A text descriptor of the property's value, when the set has that property.
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TPropertySetDescriptor"; }

 private:
  std::shared_ptr<IPropertySet> propertySet_;
};

}  // namespace quillon
