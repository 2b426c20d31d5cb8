// Whether a text can hold a reference at all: both forms start with "%" or "$", so a text
// without either is its own expansion and no parser need see it.
#pragma once

#include <string_view>

namespace quillon {

// Two byte searches: find_first_of with a set calls memchr once per character of the text,
// which is what every expansion of a plain text paid.
inline bool MayHoldReferences(std::string_view text) noexcept {
  return text.find('%') != std::string_view::npos || text.find('$') != std::string_view::npos;
}

}  // namespace quillon
