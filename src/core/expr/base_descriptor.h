// The common base of descriptors: member search over the listed names and the text form of
// the value, with a readable text for a descriptor that has no value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/weak_referenced_object.h"
#include "core/expr/descriptor.h"

namespace quillon {

// Descriptors live in std::shared_ptr (make_shared), belong to one expansion and take no locks.
class TBaseDescriptor : public TWeakReferencedObject, public virtual IDescriptor {
 public:
  std::string GetDescription() const override { return {}; }
  std::string GetReturnTypeName() const override { return GetObjectTypeName(); }
  // Whether GetMemberNames lists the name, in any letter case.
  bool HasMember(std::string_view name) const override;
  // The text form of the value; "Empty <class name> descriptor" when the value is empty.
  std::string ToString() const override;
  // The class name under which an empty value is reported.
  virtual std::string_view ClassName() const = 0;

 protected:
  // This descriptor, as the parent that its member functions work on.
  IDescriptorPtr Self();
};

// A plain value that offers nothing after a dot.
class TMemberlessDescriptor : public TBaseDescriptor {
 public:
  std::vector<std::string> GetMemberNames() const override { return {}; }
  bool TryGetMember(std::string_view, IDescriptorPtr& descriptor) override {
    descriptor.reset();
    return false;
  }
};

}  // namespace quillon
