// The engine's replace routine and its relatives: every replacing of text in the engine goes
// through SuperFastStringReplace, which allocates the result once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/base/reflection/set.h"

namespace quillon {

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;

// Replaces the first occurrence of pattern, or every one with rfReplaceAll; occurrences do not
// overlap. rfIgnoreCase compares with the Unicode case tables. An empty text or pattern gives
// the text unchanged.
std::string SuperFastStringReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                                   TReplaceFlags flags);

// Every occurrence; without caseSensitive, ignoring case with the Unicode case tables.
std::string FastReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                        bool caseSensitive);

// Replaces every section from startTag to the next endTag (tags included) by what the callback
// makes of the text between the tags; startTag without an endTag after it ends the replacing.
// Tags compare case-sensitively. An empty text or tag gives the text unchanged; a missing
// callback raises EAssertionFailed.
using TTagReplaceProc = std::function<void(std::string& text)>;
std::string FastTagReplace(std::string_view text, std::string_view startTag, std::string_view endTag,
                           const TTagReplaceProc& callback);

}  // namespace quillon
