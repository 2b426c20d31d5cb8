// Splitting a text into lines for callers that handle one line at a time (process output,
// multi-line properties): CR LF, a lone CR and a lone LF all end a line.
#pragma once

#include <functional>
#include <string_view>

namespace quillon {

// Called once per line, in order. Empty text gives one empty line; a text ending in CR LF
// gives one further empty line, a text ending in a lone CR or LF none. A null character ends
// the text.
void SplitStr(std::string_view text, const std::function<void(std::string_view line)>& proc);

// As above; isLast is true for the last line only.
void SplitStr(std::string_view text, const std::function<void(std::string_view line, bool isLast)>& proc);

// As above with the 1-based line number and the number of lines reported. Empty text gives
// one empty line numbered 0 of 0.
void SplitStr(std::string_view text,
              const std::function<void(std::string_view line, int number, int count)>& proc);

}  // namespace quillon
