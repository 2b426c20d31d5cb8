// Small text helpers shared by the path and file utilities: separators in both spellings and
// drive prefixes.
#pragma once

#include <string>
#include <string_view>

namespace quillon::path_text {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The path with every "\" turned into "/".
inline std::string ToSlashes(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

// "C:..." : an ASCII letter and a colon.
inline bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

}  // namespace quillon::path_text
