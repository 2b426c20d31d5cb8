/*
 * Keeps members in a vector, which holds the listing order, and finds them through an index from
 * name to vector position. Members are never removed, so stored positions stay valid.
 */
#include "core/expr/dynamic_descriptor.h"

namespace quillon {

void TDynamicDescriptor::RegisterMember(std::string_view name, IDescriptorPtr descriptor) {
  const auto found = index_.find(name);
  if (found != index_.end()) {
    // Only the descriptor changes: registering "NAME" after "Name" keeps the first spelling and
    // place.
    members_[found->second].second = std::move(descriptor);
    return;
  }
  // The size is read before the append, making it the new member's position.
  index_.emplace(std::string(name), members_.size());
  members_.emplace_back(std::string(name), std::move(descriptor));
}

bool TDynamicDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  const auto found = index_.find(name);
  if (found == index_.end()) {
    descriptor.reset();
    return false;
  }
  descriptor = members_[found->second].second;
  return true;
}

std::vector<std::string> TDynamicDescriptor::GetMemberNames() const {
  std::vector<std::string> names;
  names.reserve(members_.size());
  for (const auto& member : members_) names.push_back(member.first);
  return names;
}

TValue TDynamicDescriptor::GetValue() const {
  if (defaultMember_.empty()) return TValue();
  const auto found = index_.find(defaultMember_);
  // A default name that is unregistered or has a null descriptor gives an empty value.
  if (found == index_.end() || members_[found->second].second == nullptr) return TValue();
  return members_[found->second].second->GetValue();
}

}  // namespace quillon
