// The parts of a dotted version text ("major.minor.release.build") as the scripts' global
// version functions give them: a missing part is the empty text.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Before the first "."; empty without one.
std::string ExtractMajorVer(std::string_view value);
// Between the first and second "."; empty with fewer than two.
std::string ExtractMinorVer(std::string_view value);
// Between the second and third "."; the rest after the second without a third; empty with
// fewer than two.
std::string ExtractReleaseVer(std::string_view value);
// After the third "."; empty with fewer than three.
std::string ExtractBuildVer(std::string_view value);

}  // namespace quillon
