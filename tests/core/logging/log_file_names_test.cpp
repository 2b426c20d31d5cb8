#include "core/logging/log_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>

namespace quillon {
namespace {

struct TNameCase {
  const char* Input;
  const char* Text;
  const char* Old;
  const char* LogName;
};

class SanitiseTest : public ::testing::TestWithParam<TNameCase> {};

TEST_P(SanitiseTest, ShapesTheBaseNameOnly) {
  const TNameCase& c = GetParam();
  EXPECT_EQ(SanitiseText(c.Input), c.Text);
  EXPECT_EQ(SanitiseTextOld(c.Input), c.Old);
  EXPECT_EQ(SanitiseLogFileName(c.Input), c.LogName);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SanitiseTest,
    ::testing::Values(TNameCase{"/srv/my #1 proj.log5", "/srv/my _1 proj", "/srv/my__1_proj", "/srv/my _1 proj.log5"},
                      TNameCase{"/a b/x-y.z.log5", "/a b/x-y_z", "/a b/x_y_z", "/a b/x-y_z.log5"},
                      TNameCase{"C:\\Logs\\é%.log5", "C:\\Logs\\__", "C:\\Logs\\__", "C:\\Logs\\__.log5"},
                      TNameCase{"plain", "plain", "plain", "plain"}));

TEST(LogFileNamesTest, SqlTextAndLogExtensions) {
  EXPECT_EQ(SafeSQLString("it's \"x\"\r\nnext\r"), "it s  x  next\r");
  EXPECT_TRUE(IsKWLogArchiveDB("/x/a.LOG5"));
  EXPECT_TRUE(IsKWLogArchiveDB("a.log4"));
  EXPECT_FALSE(IsKWLogArchiveDB("a.log"));
  EXPECT_FALSE(IsKWLogArchiveDB("log5"));
}

struct TGuidCase {
  const char* Input;
  const char* Text;
  bool Unchanged;  // the log's own form already: answered without a copy
};

class LogGuidTest : public ::testing::TestWithParam<TGuidCase> {};

TEST_P(LogGuidTest, OneFormWithOrWithoutACopy) {
  const TGuidCase& c = GetParam();
  const std::string input = c.Input;
  std::string scratch = "left over from an earlier row";
  const std::string_view view = LogGuidView(input, scratch);
  EXPECT_EQ(view, c.Text);
  EXPECT_EQ(view.data() == input.data(), c.Unchanged);
  EXPECT_EQ(LogGuidText(input), c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, LogGuidTest,
    ::testing::Values(TGuidCase{"{8A8A6C39-E136-4EC3-94C5-E4C3216047E5}", "{8A8A6C39-E136-4EC3-94C5-E4C3216047E5}", true},
                      TGuidCase{"{8a8a6c39-e136-4ec3-94c5-e4c3216047e5}", "{8A8A6C39-E136-4EC3-94C5-E4C3216047E5}", false},
                      // One letter to raise, within the first eight bytes, a later eight or the tail.
                      TGuidCase{"{8A8A6c39-E136-4EC3-94C5-E4C3216047E5}", "{8A8A6C39-E136-4EC3-94C5-E4C3216047E5}", false},
                      TGuidCase{"{8A8A6C39-E136-4EC3-94c5-E4C3216047E5}", "{8A8A6C39-E136-4EC3-94C5-E4C3216047E5}", false},
                      TGuidCase{"{8A8A6C39-E136-4EC3-94C5-E4C3216047e5}", "{8A8A6C39-E136-4EC3-94C5-E4C3216047E5}", false},
                      // Neighbours of a-z and bytes of multi-byte characters are no letter to raise.
                      TGuidCase{"{@[`{é~ÀZ09AÿÉ}", "{@[`{é~ÀZ09AÿÉ}", true},
                      TGuidCase{" \t8a8a6c39-E136 \t", "{8A8A6C39-E136}", false},
                      TGuidCase{"{abc", "{ABC}", false}, TGuidCase{"abc}", "{ABC}", false},
                      TGuidCase{"{}", "{}", true}, TGuidCase{"{", "{}", false},
                      TGuidCase{" { x } ", "{ X }", false}, TGuidCase{"", "", false}, TGuidCase{" \t ", "", false}));

}  // namespace
}  // namespace quillon
