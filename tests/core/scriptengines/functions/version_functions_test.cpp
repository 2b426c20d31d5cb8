/*
 * Checks how the four version extractors split a string at its dots, with one table row per input
 * and its four expected parts.
 */
#include "core/scriptengines/functions/version_functions.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct VersionCase {
  const char* value;
  const char* major;
  const char* minor;
  const char* release;
  const char* build;
};

class VersionFunctions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionFunctions, SplitAtTheDots) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(ExtractMajorVer(c.value), c.major);
  EXPECT_EQ(ExtractMinorVer(c.value), c.minor);
  EXPECT_EQ(ExtractReleaseVer(c.value), c.release);
  EXPECT_EQ(ExtractBuildVer(c.value), c.build);
}

// Major needs one dot after it and minor two in the string, so "5" gives nothing and "5.1" gives
// only "5". Release runs from the second dot to the third or to the end, and build is all the
// rest, so "1.2.3.4.5" ends in "4.5".
INSTANTIATE_TEST_SUITE_P(Cases, VersionFunctions,
                         ::testing::Values(VersionCase{"5", "", "", "", ""},
                                           VersionCase{"5.1", "5", "", "", ""},
                                           VersionCase{"1.2.3x", "1", "2", "3x", ""},
                                           VersionCase{"1.2.3", "1", "2", "3", ""},
                                           VersionCase{"1.2.3.4", "1", "2", "3", "4"},
                                           VersionCase{"1.2.3.4.5", "1", "2", "3", "4.5"},
                                           VersionCase{"..", "", "", "", ""},
                                           VersionCase{"", "", "", "", ""}));

}  // namespace
}  // namespace quillon
