/*
 * Cuts a version text at its first three dots, which each extractor locates afresh through Dots.
 * The pieces are copied as they stand, with no check that they are digits.
 */
#include "core/scriptengines/functions/version_functions.h"

#include <vector>

namespace quillon {

namespace {

// Positions of the first three dots.
std::vector<size_t> Dots(std::string_view value) {
  // "1.2.3.4.5" gives 1, 3 and 5; the fourth dot is left inside the build part, "4.5".
  std::vector<size_t> dots;
  for (size_t pos = value.find('.'); pos != std::string_view::npos && dots.size() < 3; pos = value.find('.', pos + 1)) {
    dots.push_back(pos);
  }
  return dots;
}

// last is exclusive: it is the position of the closing dot, which stays out.
std::string Between(std::string_view value, size_t first, size_t last) {
  return std::string(value.substr(first, last - first));
}

}  // namespace

std::string ExtractMajorVer(std::string_view value) {
  const auto dots = Dots(value);
  return dots.empty() ? std::string() : Between(value, 0, dots[0]);
}

std::string ExtractMinorVer(std::string_view value) {
  const auto dots = Dots(value);
  return dots.size() < 2 ? std::string() : Between(value, dots[0] + 1, dots[1]);
}

std::string ExtractReleaseVer(std::string_view value) {
  const auto dots = Dots(value);
  if (dots.size() < 2) return {};
  return dots.size() < 3 ? std::string(value.substr(dots[1] + 1)) : Between(value, dots[1] + 1, dots[2]);
}

std::string ExtractBuildVer(std::string_view value) {
  const auto dots = Dots(value);
  return dots.size() < 3 ? std::string() : std::string(value.substr(dots[2] + 1));
}

}  // namespace quillon
