// The contract of everything an expression can reach: a typed value that has a text form and
// hands out its members (what a user writes after a dot) as further descriptors.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/variant.h"

namespace quillon {

// A descriptor's value: empty, text, a 32- or 64-bit integer, a double, a date-time or a
// Boolean. Its text form is the variant's.
using TValue = TVariant;

class IDescriptor;
class IFunctionDescriptor;
class IVariableDescriptor;
using IDescriptorPtr = std::shared_ptr<IDescriptor>;

class IDescriptor : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8A54146A-8864-4B60-96BE-F7493AD55005}";
  // Shown in completion lists.
  virtual std::string GetDescription() const = 0;
  // "string", "integer", "float", "datetime", "boolean", "object", "project", ...
  virtual std::string GetObjectTypeName() const = 0;
  virtual std::string GetReturnTypeName() const = 0;
  // The names offered after a dot, in the descriptor's own order.
  virtual std::vector<std::string> GetMemberNames() const = 0;
  virtual bool HasMember(std::string_view name) const = 0;
  virtual TValue GetValue() const = 0;
  virtual std::string ToString() const = 0;
  // False, leaving descriptor empty, when there is no such member. May accept names that
  // GetMemberNames does not list.
  virtual bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) = 0;
  // This descriptor as a variable's or a function's, or none. Asked of every reference: a
  // virtual call, where a cross-cast through the virtual bases costs a thousand instructions.
  virtual IVariableDescriptor* AsVariableDescriptor() { return nullptr; }
  virtual IFunctionDescriptor* AsFunctionDescriptor() { return nullptr; }
};

inline IVariableDescriptor* AsVariableDescriptor(const IDescriptorPtr& descriptor) {
  return descriptor ? descriptor->AsVariableDescriptor() : nullptr;
}
inline IFunctionDescriptor* AsFunctionDescriptor(const IDescriptorPtr& descriptor) {
  return descriptor ? descriptor->AsFunctionDescriptor() : nullptr;
}

// A descriptor whose members are registered at run time.
class IDynamicDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{877FF5D1-0C2E-450C-993B-47470A0819AE}";
  // Adds the member, or replaces the descriptor of a member of that name in any letter case.
  virtual void RegisterMember(std::string_view name, IDescriptorPtr descriptor) = 0;
};

// A descriptor that knows the name it has in a tree of objects, so it can be merged into one.
class IHierarchicalDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{77D720E2-DEB4-459A-9302-9CB440642384}";
  virtual std::string GetName() const = 0;
  virtual void SetName(std::string name) = 0;
};

// Where the first name of an object expression is looked up.
class IRootDescriptor : public virtual IDynamicDescriptor {
 public:
  static constexpr std::string_view IID = "{B98FC665-42BF-48CC-A413-1B5EB08A0D36}";
  virtual void AddInHierarchy(const std::shared_ptr<IHierarchicalDescriptor>& descriptor) = 0;
};

}  // namespace quillon
