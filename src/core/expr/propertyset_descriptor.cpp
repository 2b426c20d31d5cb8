/*
 * Forwards each request to the property set, which must not be null, and wraps the text of a found
 * property in a descriptor.
 */
#include "core/expr/propertyset_descriptor.h"

#include "core/expr/text_descriptor.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "platform/actionctx/strings_object.h"

namespace quillon {

std::vector<std::string> TPropertySetDescriptor::GetMemberNames() const {
  std::vector<std::string> names;
  const auto list = propertySet_->Get_GetMemberNames();
  // A set that returns no list counts as having no members.
  if (list == nullptr) return names;
  const int count = list->Count();
  names.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) names.push_back(list->Get(i));
  return names;
}

TValue TPropertySetDescriptor::GetValue() const { return TValue(propertySet_->ToString()); }

bool TPropertySetDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  const std::string property(name);
  // Asked before the value is fetched, so an unknown name ends in false with descriptor already
  // emptied.
  if (!propertySet_->HasProperty(property)) return false;
  descriptor = std::make_shared<TTextDescriptor>(propertySet_->GetPropertyAsString(property, true));
  return true;
}

}  // namespace quillon
