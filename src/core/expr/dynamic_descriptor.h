// A descriptor whose members are registered at run time (objects of a project, groups of
// them); its value is that of its default member, when it has one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "core/expr/base_descriptor.h"

namespace quillon {

// Type "object". Member names compare without regard to ASCII case and are listed as first
// registered, in the order of registration.
class TDynamicDescriptor : public TBaseDescriptor, public virtual IDynamicDescriptor {
 public:
  TDynamicDescriptor() = default;
  explicit TDynamicDescriptor(std::string defaultMember) : defaultMember_(std::move(defaultMember)) {}

  void RegisterMember(std::string_view name, IDescriptorPtr descriptor) override;
  bool HasMember(std::string_view name) const override { return index_.count(name) != 0; }
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::vector<std::string> GetMemberNames() const override;
  // The default member's value; empty without one.
  TValue GetValue() const override;
  std::string GetObjectTypeName() const override { return "object"; }
  std::string_view ClassName() const override { return "TDynamicDescriptor"; }

  const std::string& GetDefaultMember() const { return defaultMember_; }
  void SetDefaultMember(std::string name) { defaultMember_ = std::move(name); }

 private:
  std::vector<std::pair<std::string, IDescriptorPtr>> members_;
  NameMap<std::size_t> index_;
  std::string defaultMember_;
};

}  // namespace quillon
