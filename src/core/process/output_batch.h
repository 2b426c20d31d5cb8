// The lines of one batch a process hands its output call-back (up to 8 lines joined by CR LF),
// and collected lines joined back into one text the same way.
#pragma once

#include <string>
#include <string_view>

#include "core/base/string_list.h"

namespace quillon {

// Calls line once for each line of the batch, empty lines included.
template <class F>
void ForEachOutputLine(std::string_view batch, F&& line) {
  size_t from = 0;
  while (true) {
    const size_t end = batch.find("\r\n", from);
    line(std::string(batch.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from)));
    if (end == std::string_view::npos) return;
    from = end + 2;
  }
}

inline std::string JoinOutputLines(const TStringList& lines) {
  std::string text;
  bool first = true;
  for (const std::string& line : lines) {
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
  return text;
}

}  // namespace quillon
