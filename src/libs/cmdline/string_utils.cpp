/*
 * Cuts a text at a separator in one pass from left to right.
 */
#include "libs/cmdline/string_utils.h"

namespace quillon::cmdline {

std::vector<std::string> TStringUtils::Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t found = text.find(separator, start);
    std::size_t end = found == std::string_view::npos ? text.size() : found;
    // In "a;;b" with ";" the second search starts and ends at index 2, so no empty piece is added.
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    if (found == std::string_view::npos) break;
    start = found + separator.size();
  }
  return pieces;
}

}  // namespace quillon::cmdline
