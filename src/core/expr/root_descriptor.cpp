/*
 * Merges a tree of named descriptors into the root. MergeInto files a whole subtree when its name
 * is free; otherwise MergeMembers walks the subtree's children and sends the hierarchical ones
 * back to MergeInto one level down, so the two recurse for as long as names collide.
 */
#include "core/expr/root_descriptor.h"

#include <string>

namespace quillon {
namespace {

void MergeInto(IDynamicDescriptor& target, const std::shared_ptr<IHierarchicalDescriptor>& descriptor);

void MergeMembers(IDynamicDescriptor& target, IHierarchicalDescriptor& source) {
  for (const std::string& name : source.GetMemberNames()) {
    IDescriptorPtr member;
    if (!source.TryGetMember(name, member) || member == nullptr) continue;
    // A hierarchical child is filed under its own GetName(), a plain one under the listed name.
    if (auto hierarchical = Supports<IHierarchicalDescriptor>(member))
      MergeInto(target, hierarchical);
    else
      target.RegisterMember(name, member);
  }
}

void MergeInto(IDynamicDescriptor& target, const std::shared_ptr<IHierarchicalDescriptor>& descriptor) {
  const std::string name = descriptor->GetName();
  IDescriptorPtr existing;
  if (!target.TryGetMember(name, existing)) {
    target.RegisterMember(name, descriptor);
    return;
  }
  if (auto dynamic = Supports<IDynamicDescriptor>(existing)) MergeMembers(*dynamic, *descriptor);
}

}  // namespace

void TRootDescriptor::AddInHierarchy(const std::shared_ptr<IHierarchicalDescriptor>& descriptor) {
  if (descriptor != nullptr) MergeInto(*this, descriptor);
}

}  // namespace quillon
