/*
 * Brings paths into one full form and splits that form at its last "/".
 */
#include "core/scriptengines/runtime/fs_paths.h"

#include "core/scriptengines/functions/path_functions.h"

namespace quillon {

std::string RuntimeFullPath(std::string_view path) {
  // An empty path means the current folder.
  std::string full = ScriptExpandFileName(path.empty() ? std::string_view(".") : path);
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

std::string RuntimeNameOf(std::string_view fullPath) {
  const std::size_t slash = fullPath.rfind('/');
  return std::string(slash == std::string_view::npos ? fullPath : fullPath.substr(slash + 1));
}

std::string RuntimeParentOf(std::string_view fullPath) {
  const std::size_t slash = fullPath.rfind('/');
  if (slash == std::string_view::npos || fullPath.size() <= 1) return {};
  // In "/tmp" the only slash is the root itself, so the parent is "/" and not an empty string.
  return slash == 0 ? std::string("/") : std::string(fullPath.substr(0, slash));
}

}  // namespace quillon
