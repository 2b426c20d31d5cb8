/*
 * Resolves member names on a text: Length is answered here, and other names go to the shared text
 * functions with this descriptor as their source.
 */
#include "core/expr/text_descriptor.h"

#include <memory>

#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_functions.h"

namespace quillon {

std::vector<std::string> TTextDescriptor::GetMemberNames() const {
  return {"Length", "ToUpper", "ToLower", "Trim", "TrimLeft", "TrimRight", "SubString", "Contains"};
}

bool TTextDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  if (SameText(name, "Length")) {
    // Counted now, so a later SetTextValue leaves this number as it is.
    descriptor = std::make_shared<TIntegerDescriptor>(int64_t(Utf16Length(value_)));
    return true;
  }
  return TryGetTextFunction(Self(), name, true, descriptor);
}

}  // namespace quillon
