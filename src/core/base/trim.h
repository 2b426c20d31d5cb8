// Trimming as the engine's names and parameter texts need it: control characters and blanks
// (every byte up to the space) off both ends.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

inline bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string TrimControlAndBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsControlOrBlank(text[first])) ++first;
  while (last > first && IsControlOrBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// True when trimming would leave nothing: a script or entry that is only blanks and line breaks
// counts as absent.
inline bool IsBlankText(std::string_view text) {
  for (char c : text) {
    if (!IsControlOrBlank(c)) return false;
  }
  return true;
}

}  // namespace quillon
