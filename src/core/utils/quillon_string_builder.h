// The string builder extended by a replace that ignores case, used when legacy project text is
// converted to the current forms.
#pragma once

#include <string_view>

#include "core/utils/string_builder.h"

namespace quillon {

class TQuillonStringBuilder : public StringBuilder {
 public:
  using StringBuilder::StringBuilder;

  // Replaces every occurrence of oldValue (ASCII letters compared without case) that begins
  // within count characters from the 0-based startIndex, left to right, never matching the
  // inserted text again. Count 0 or an empty oldValue change nothing. A negative startIndex or
  // count, or a range past the end, raises ERangeError.
  TQuillonStringBuilder& ReplaceNoCase(std::string_view oldValue, std::string_view newValue);
  TQuillonStringBuilder& ReplaceNoCase(std::string_view oldValue, std::string_view newValue, int startIndex,
                                       int count);
};

}  // namespace quillon
