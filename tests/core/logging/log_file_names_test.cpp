#include "core/logging/log_file_names.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace quillon
