// The name of a file that lies beside a project file: the project file's name with its
// extension replaced. Both separators count, so names written on Windows work too.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Empty for an empty project file name.
inline std::string SideFileName(std::string_view projectFileName, std::string_view extension) {
  if (projectFileName.empty()) return {};
  const std::size_t separator = projectFileName.find_last_of("/\\");
  const std::size_t dot = projectFileName.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
  std::string result(hasExtension ? projectFileName.substr(0, dot) : projectFileName);
  result += extension;
  return result;
}

}  // namespace quillon
