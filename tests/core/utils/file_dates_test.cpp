/*
 * Checks GetFileTimes and SetFileTimes, which read and write a file's times as local TDateTime
 * values, in forms for one time or for three. The fixture creates a small file and pins the
 * process to Berlin time, so expected UTC offsets are known on any machine. Times are set through
 * one route and read back through another, either the library's own functions or the system calls
 * utimensat and stat.
 */
#include "core/utils/file_dates.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

// A file in a fresh temporary folder, with the process's time zone fixed for the test.
class FileDates : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    hadZone_ = tz != nullptr;
    // Copied before setenv, since the pointer from getenv may become invalid once the variable is
    // changed.
    if (hadZone_) oldZone_ = tz;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    dir_ = temp_.Dir();
    file_ = (dir_ / "data.txt").string();
    std::ofstream(file_) << "x";
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", oldZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // A TDateTime counts days in floating point, so the difference is scaled to milliseconds. The
  // tolerance of 1.5 lets a value be one millisecond off through rounding, but not two.
  static bool Near(TDateTime a, TDateTime b) { return std::fabs(a - b) * kMSecsPerDay < 1.5; }

  quillon::testing::TempFolder temp_;
  std::filesystem::path dir_;
  std::string file_;
  bool hadZone_ = false;
  std::string oldZone_;
};

TEST_F(FileDates, MissingFileGivesFalseAndZeros) {
  // Nonzero at the start, so the zeros checked below prove that a failed call overwrites its
  // outputs.
  TDateTime created = 1, modified = 1, accessed = 1;
  EXPECT_FALSE(GetFileTimes((dir_ / "missing").string(), created, modified, accessed));
  EXPECT_EQ(created, 0);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(accessed, 0);
  TDateTime one = 5;
  EXPECT_FALSE(GetFileTimes((dir_ / "missing").string(), one, ftModified));
  EXPECT_EQ(one, 0);
  EXPECT_FALSE(SetFileTimes((dir_ / "missing").string(), Now(), ftModified));
  EXPECT_FALSE(SetFileTimes((dir_ / "missing").string(), Now(), Now(), Now()));
}

TEST_F(FileDates, TimesAreLocalWithMilliseconds) {
  // 2021-07-01 12:00:00.250 UTC is 14:00:00.250 in Berlin (summer time).
  struct timespec times[2] = {{1625140800, 250'000'000}, {1625140800, 250'000'000}};
  ASSERT_EQ(utimensat(AT_FDCWD, file_.c_str(), times, 0), 0);
  TDateTime modified = 0;
  ASSERT_TRUE(GetFileTimes(file_, modified, ftModified));
  EXPECT_TRUE(Near(modified, EncodeDateTime(2021, 7, 1, 14, 0, 0, 250))) << DateTimeToStr(modified);

  const TDateTime winter = EncodeDateTime(2020, 1, 15, 8, 30, 0, 125);
  ASSERT_TRUE(SetFileTimes(file_, winter, ftAccessed));
  struct stat info {};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  // Berlin is one hour ahead of UTC in January, so 08:30 local is stored as 07:30. With the July
  // case above, which is two hours ahead, this shows that the offset follows the date and not the
  // current season.
  EXPECT_EQ(info.st_atim.tv_sec, 1579073400);  // 07:30:00 UTC
  EXPECT_EQ(info.st_atim.tv_nsec, 125'000'000);
}

TEST_F(FileDates, SettingOneTimeLeavesTheOthers) {
  const TDateTime modified = EncodeDateTime(2019, 3, 4, 5, 6, 7, 0);
  const TDateTime accessed = EncodeDateTime(2018, 2, 3, 4, 5, 6, 0);
  // A creation time of 0 asks for no change to it, so the call succeeds; a real creation time in
  // this place makes the answer false although the other two are set.
  ASSERT_TRUE(SetFileTimes(file_, 0, modified, accessed));

  const TDateTime newModified = EncodeDateTime(2022, 12, 24, 18, 0, 0, 0);
  ASSERT_TRUE(SetFileTimes(file_, newModified, ftModified));
  TDateTime c = 0, m = 0, a = 0;
  ASSERT_TRUE(GetFileTimes(file_, c, m, a));
  EXPECT_TRUE(Near(m, newModified));
  EXPECT_TRUE(Near(a, accessed));
  EXPECT_GT(c, 0);

  // The creation time cannot be set here; saying so leaves the other times alone.
  EXPECT_FALSE(SetFileTimes(file_, newModified, ftCreated));
  ASSERT_TRUE(GetFileTimes(file_, c, m, a));
  EXPECT_TRUE(Near(a, accessed));
}

TEST_F(FileDates, AskingForACreationTimeSetsTheOthersButAnswersFalse) {
  const TDateTime created = EncodeDateTime(2017, 1, 2, 3, 4, 5, 0);
  const TDateTime modified = EncodeDateTime(2019, 3, 4, 5, 6, 7, 0);
  const TDateTime accessed = EncodeDateTime(2018, 2, 3, 4, 5, 6, 0);
  EXPECT_FALSE(SetFileTimes(file_, created, modified, accessed));
  TDateTime c = 0, m = 0, a = 0;
  ASSERT_TRUE(GetFileTimes(file_, c, m, a));
  EXPECT_TRUE(Near(m, modified));
  EXPECT_TRUE(Near(a, accessed));
}

TEST_F(FileDates, ReadOnlyFilesAreReadButNotChanged) {
  // Root is not held back by the file mode, so the expected failure would not occur.
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
  TDateTime m = 0;
  EXPECT_TRUE(GetFileTimes(file_, m, ftModified));
  // POSIX lets an owner set explicit times whatever the file's mode, so this false is a rule of
  // SetFileTimes itself and is easily lost if the way it sets times changes.
  EXPECT_FALSE(SetFileTimes(file_, Now(), ftModified));
}

}  // namespace
}  // namespace quillon
