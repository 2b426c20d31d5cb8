// Trimming as the engine's names and parameter texts need it: control characters and blanks
// (every byte up to the space) off both ends.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

inline std::string TrimControlAndBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace quillon
