// The member functions that text values offer, shared by text descriptors and by the text
// results of other functions.
#pragma once

#include <string_view>

#include "core/expr/descriptor.h"

namespace quillon {

// Makes the function member of that name (ToUpper, ToLower, Trim, TrimLeft, TrimRight,
// SubString, the hidden dummy, and Contains when withContains is set) over source. Each
// applies to source's value when it is text and returns any other value unchanged.
bool TryGetTextFunction(const IDescriptorPtr& source, std::string_view name, bool withContains,
                        IDescriptorPtr& descriptor);

}  // namespace quillon
