// The natural order of names (file2 before file10) by which file sets sort their files and
// the sort action orders lines. Stored file lists depend on it, so its rules are fixed.
#pragma once

#include <string_view>

namespace quillon {

// Negative when left sorts first, 0 when the two are equal in this order, positive when right
// sorts first (only the sign means anything). A text is a run of chunks, each a maximal run
// of ASCII digits or of other characters; chunks compare pairwise:
// - digits sort before other characters;
// - digit runs compare by value, and for equal values the one with more leading zeros first;
// - other runs compare by UTF-16 code unit, ignoring the case of ASCII letters only;
// - a text that runs out of chunks first sorts after the other ("abc1x" before "abc1").
// A text ends at its end or at a null character. The order is a strict weak ordering, and
// comparing allocates nothing.
int XPSortCompareStrings(std::string_view left, std::string_view right);
int XPSortCompareStrings(const char* left, const char* right);

}  // namespace quillon
