/*
 * Answers member searches and text forms through the concrete descriptor's own GetMemberNames,
 * GetValue and ClassName.
 */
#include "core/expr/base_descriptor.h"

#include <memory>

#include "core/base/format.h"
#include "core/base/names.h"

namespace quillon {

bool TBaseDescriptor::HasMember(std::string_view name) const {
  for (const std::string& member : GetMemberNames())
    if (SameText(member, name)) return true;
  return false;
}

std::string TBaseDescriptor::ToString() const {
  const TValue value = GetValue();
  if (value.IsEmpty()) return Format("Empty %s descriptor", {ClassName()});
  return value.ToString();
}

// Works only once a shared_ptr owns the object, so not from a constructor.
IDescriptorPtr TBaseDescriptor::Self() {
  return std::static_pointer_cast<TBaseDescriptor>(shared_from_this());
}

}  // namespace quillon
