// The descriptor where the first name of an object expression is looked up: the project's
// top-level objects, and trees of named objects merged into it.
#pragma once

#include <memory>
#include <string_view>

#include "core/expr/dynamic_descriptor.h"

namespace quillon {

// Its default member is "name", which is never registered, so its value is empty.
class TRootDescriptor : public TDynamicDescriptor, public virtual IRootDescriptor {
 public:
  TRootDescriptor() : TDynamicDescriptor("name") {}

  // Registers the descriptor under its name, or, when a dynamic member of that name exists,
  // merges the descriptor's members into it, descending through any depth of hierarchical
  // members. A name that is taken by a member that is not dynamic keeps that member.
  void AddInHierarchy(const std::shared_ptr<IHierarchicalDescriptor>& descriptor) override;
  std::string_view ClassName() const override { return "TRootDescriptor"; }
};

}  // namespace quillon
