/*
 * Checks the TFileInfo helpers for checksums, times and sizes, comparison of names without their
 * extension, and creation of temporary files. The cases work on real files in temporary folders,
 * and failures are provoked with missing paths, folders in place of files and removed permissions.
 * Depending on the helper, failure shows as an EInOutError with an exact message, as false, as a
 * zero time or as an empty name. Permission cases go through RunWherePermissionsApply, whose
 * callback returns a text describing what went wrong, empty when nothing did.
 */
#include "core/utils/file_info.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/utils/as_other_user.h"
#include "core/utils/temp_folder.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The reflected CRC-32 bit by bit, to check the table-driven one against.
uint32_t BitwiseCrc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the polynomial
    // is mixed in only for a 1 bit, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(FileInfo, GetFileCRC) {
  TempFolder temp;
  // CBF43926 is the well-known CRC-32 check value for the digits 1 to 9, so this pins the variant
  // of the algorithm as well as the "$" and the upper-case digits.
  EXPECT_EQ(TFileInfo::GetFileCRC(temp.Write("digits", "123456789")), "$CBF43926");
  EXPECT_EQ(TFileInfo::GetFileCRC(temp.Write("empty", "")), "$00000000");

  // More than one read block, with every byte value.
  std::string large;
  // The odd 17 bytes leave a partial block at the end. The product exceeds 32 bits for large i,
  // which is well defined for unsigned numbers and simply wraps.
  for (uint32_t i = 0; i < 3 * 1024 * 1024 + 17; ++i) large += static_cast<char>((i * 7919u) >> 3);
  const std::string expected = [&] {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const uint32_t crc = BitwiseCrc32(large);
    std::string text = "$";
    // Goes from the highest four bits to the lowest and so always writes eight digits, leading
    // zeros included.
    for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(crc >> shift) & 0xF];
    return text;
  }();
  EXPECT_EQ(TFileInfo::GetFileCRC(temp.Write("large", large)), expected);
}

TEST(FileInfo, GetFileCRCOfAMissingFileNamesIt) {
  TempFolder temp;
  const std::string missing = temp / "missing";
  try {
    TFileInfo::GetFileCRC(missing);
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  try {
    // On Linux a folder can be opened for reading and fails only at the first read, hence "Cannot
    // read" here and "Cannot open" above.
    TFileInfo::GetFileCRC(temp.Path());
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Cannot read file \"" + temp.Path() + "\". Is a directory");
  }
}

// A local time the file is stamped with, whatever the machine's time zone.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  // tm counts years from 1900 and months from 0. The -1 in tm_isdst makes mktime work out whether
  // summer time applied on that date; a fixed 0 would shift summer dates by an hour.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void Stamp(const std::string& file, std::time_t seconds, long nanoseconds) {
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(FileInfo, TimesAndSize) {
  TempFolder temp;
  const std::string file = temp.Write("f.txt", "12345");
  Stamp(file, LocalTime(2021, 6, 15, 10, 20, 31), 700000000);

  // GetFileDateTime keeps the full 31.7 seconds, while GetFileInfo below gives 30: the old
  // file-date format stores seconds in steps of two, and the rest is dropped rather than rounded
  // up.
  EXPECT_DOUBLE_EQ(TFileInfo::GetFileDateTime(file), EncodeDateTime(2021, 6, 15, 10, 20, 31, 700));
  TDateTime created = -1;
  TDateTime modified = -1;
  int64_t size = -1;
  ASSERT_TRUE(TFileInfo::GetFileInfo(file, created, modified, size));
  EXPECT_DOUBLE_EQ(modified, EncodeDateTime(2021, 6, 15, 10, 20, 30, 0));  // even seconds
  EXPECT_EQ(size, 5);
  EXPECT_GT(created, 0);

  // Before 1980 the old file-date format holds nothing: its first day stands in.
  Stamp(file, LocalTime(1975, 3, 1, 12, 0, 0), 0);
  ASSERT_TRUE(TFileInfo::GetFileInfo(file, created, modified, size));
  EXPECT_DOUBLE_EQ(modified, EncodeDateTime(1980, 1, 1, 0, 0, 0, 0));

  // Links are followed.
  fs::create_symlink(file, temp / "link");
  EXPECT_DOUBLE_EQ(TFileInfo::GetFileDateTime(temp / "link"), TFileInfo::GetFileDateTime(file));
}

TEST(FileInfo, NothingThereOrAFolder) {
  TempFolder temp;
  TDateTime created = -1;
  TDateTime modified = -1;
  int64_t size = -1;
  EXPECT_FALSE(TFileInfo::GetFileInfo(temp.Path(), created, modified, size));
  EXPECT_FALSE(TFileInfo::GetFileInfo(temp / "missing", created, modified, size));
  EXPECT_FALSE(TFileInfo::GetFileInfo("", created, modified, size));
  EXPECT_EQ(TFileInfo::GetFileDateTime(temp / "missing"), 0);
  EXPECT_EQ(TFileInfo::GetFileDateTime(""), 0);
}

TEST(FileInfo, InsideAnUnreadableFolder) {
  TempFolder temp;
  // Opens the temporary folder to other users, so that only the "locked" folder inside stands in
  // the way when the check runs under another account. The file has to be written before that
  // folder loses its permissions.
  fs::permissions(temp.Path(), fs::perms::all);
  fs::create_directory(temp / "locked");
  const std::string file = temp.Write("locked/f", "x");
  ::chmod((temp / "locked").c_str(), 0);
  const std::string failure = testing::RunWherePermissionsApply([&]() -> std::string {
    TDateTime created;
    TDateTime modified;
    int64_t size;
    if (TFileInfo::GetFileInfo(file, created, modified, size)) return "GetFileInfo answered true";
    if (TFileInfo::GetFileDateTime(file) != 0) return "GetFileDateTime answered a time";
    try {
      TFileInfo::GetFileCRC(file);
      return "GetFileCRC answered";
    } catch (const EInOutError& e) {
      const std::string expected = "Cannot open file \"" + file + "\". Permission denied";
      return e.Message() == expected ? "" : e.Message();
    }
  });
  EXPECT_EQ(failure, "");
}

TEST(FileInfo, IsFileSameExceptExt) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Only the last extension is left out, so x.tar.gz equals x.tar.bz2 but would not equal x.zip.
  // Backslashes and slashes count as the same separator.
  const Case cases[] = {
      {"/a/x.txt", "/a/x.bak", true},
      {"/a/x", "/a/x.txt", true},
      {"/a/x.tar.gz", "/a/x.tar.bz2", true},
      {"/a/x.txt", "/a/y.txt", false},
      {"/A/x.txt", "/a/X.bak", false},  // names compare with case, as the file system does
      {"/a.b/x", "/a.c/x", false},      // a dot in a folder name is no extension
      {"/a.b/x", "/a.b/x.txt", true},
      {"C:\\A\\x.txt", "C:/A/x.bak", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TFileInfo::IsFileSameExceptExt(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(FileInfo, GetUniqueTempFileCountsPastTakenNames) {
  SpecialFoldersSandbox sandbox;
  const std::string temp = SpecialFolderPath(TSpecialFolder::Temporary);
  EXPECT_EQ(TFileInfo::GetUniqueTempFile("build", ".log"), temp + "/build.log");  // the folder is made
  { std::ofstream(temp + "/build1.log") << "taken"; }
  // build.log exists since the first call, which created it, and build1.log was written by the
  // test, so the count arrives at 2. The taken file must keep its content.
  EXPECT_EQ(TFileInfo::GetUniqueTempFile("build", ".log"), temp + "/build2.log");
  EXPECT_TRUE(fs::is_regular_file(temp + "/build2.log"));
  EXPECT_EQ(TempFolder::Read(temp + "/build1.log"), "taken");

  // A folder that takes no new file: an empty answer, not an endless count.
  const std::string locked = temp + "/locked";
  // Mode 0500 lets the folder be listed and entered but not written to, so every candidate name
  // fails for a reason that counting on cannot cure.
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0500);
  ::setenv(std::string(SpecialFolderVariable(TSpecialFolder::Temporary)).c_str(), locked.c_str(), 1);
  EXPECT_EQ(testing::RunWherePermissionsApply([] {
              const std::string made = TFileInfo::GetUniqueTempFile("build", ".log");
              return made.empty() ? std::string() : "created " + made;
            }),
            "");
}

TEST(FileInfo, GetTemporaryFileNameMakesAFreshFile) {
  TempFolder temp;
  const std::string first = TFileInfo::GetTemporaryFileName("quillon", temp.Path());
  const std::string second = TFileInfo::GetTemporaryFileName("quillon", temp.Path());
  ASSERT_FALSE(first.empty());
  // The names differ because the first call already created its file, which reserves the name.
  EXPECT_NE(first, second);
  // rfind with position 0 looks only at the start, so a result of 0 means "begins with".
  EXPECT_EQ(first.rfind(temp / "qui", 0), 0u) << first;  // three characters of the prefix
  EXPECT_EQ(fs::file_size(first), 0u);
  EXPECT_EQ(TFileInfo::GetTemporaryFileName("x", temp / "missing"), "");

  SpecialFoldersSandbox sandbox;
  const std::string inTemp = TFileInfo::GetTemporaryFileName("abc");
  EXPECT_EQ(inTemp.rfind(SpecialFolderPath(TSpecialFolder::Temporary) + "/abc", 0), 0u) << inTemp;
}

}  // namespace
}  // namespace quillon
