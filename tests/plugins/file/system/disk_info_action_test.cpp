// Get Disk Free Space with drive C as the root and drive D mapped to a temporary folder in
// machine settings of the test's own: the free bytes, letters from variables, and bad letters.
#include "plugins/file/system/disk_info_action.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "core/utils/product_files.h"
#include "plugins/file/system/about_disk.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

// What the system's own tool says is available on /, in bytes.
int64_t DfAvailable() {
  // df prints a heading and then the number, so tail keeps the last line; -B1 makes the unit one
  // byte, the unit the action stores.
  FILE* pipe = ::popen("df -B1 --output=avail / | tail -1", "r");
  if (!pipe) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  return read ? std::atoll(line) : -1;
}

class DiskInfoTest : public TextActionTest {
 protected:
  void SetUp() override {
    TextActionTest::SetUp();
    const char* old = ::getenv("QUILLON_MACHINE_SETTINGS_DIR");
    // Copied to a string at once, because the setenv below may overwrite what getenv pointed to.
    // hadSetting_ tells a variable set to empty text from one not set at all.
    saved_ = old ? old : "";
    hadSetting_ = old != nullptr;
    ::setenv("QUILLON_MACHINE_SETTINGS_DIR", (folder_ / "machine").c_str(), 1);
    // Asked for after the variable is changed, so that the file written below lies in the test's
    // folder.
    const std::filesystem::path ini = GetProductIniFileName();
    std::filesystem::create_directories(ini.parent_path());
    std::filesystem::create_directories(folder_ / "d-drive");
    // Streaming a path wraps it in double quotes, so the value of D stands quoted in the file. The
    // unnamed stream closes at the end of the statement, which writes the text out before an
    // action reads it.
    std::ofstream(ini) << "[Drives]\nD=" << (folder_ / "d-drive") << "\n";
    Define("FREE", "", btVariant);
  }
  void TearDown() override {
    if (hadSetting_) {
      ::setenv("QUILLON_MACHINE_SETTINGS_DIR", saved_.c_str(), 1);
    } else {
      ::unsetenv("QUILLON_MACHINE_SETTINGS_DIR");
    }
    TextActionTest::TearDown();
  }
  std::shared_ptr<TDiskInfoAction> Disk(const std::string& drive) {
    auto action = Make<TDiskInfoAction>();
    Set(*action, "Drive", drive);
    Set(*action, "KWVariable", "FREE");
    return action;
  }

  std::string saved_;
  bool hadSetting_ = false;
};

TEST_F(DiskInfoTest, DriveCIsTheRootAsDfSeesIt) {
  const int64_t before = DfAvailable();
  ASSERT_TRUE(Run(*Disk("C"))) << Log();
  const int64_t after = DfAvailable();
  const int64_t stored = std::stoll(Value("FREE").ToString());
  // Tests running beside this one write and delete files on the same disk, so free space can
  // move and come back between the two samples; another file system would differ by far more.
  const int64_t slack = std::llabs(after - before) + (int64_t{64} << 20);
  // Samples of 1000 and 990 MiB give a slack of 10 + 64 = 74 MiB, so the stored figure may lie
  // from 916 to 1074 MiB.
  EXPECT_GE(stored, std::min(before, after) - slack);
  EXPECT_LE(stored, std::max(before, after) + slack);
  EXPECT_TRUE(Logged("Information: Getting free space on drive C:"));
  EXPECT_EQ(Messages().back(), "Success: Set Variable \"FREE\" to \"" + Value("FREE").ToString() + "\"");
}

TEST_F(DiskInfoTest, ADriveVariableWithAColonNamesTheDrive) {
  Define("WHICH", "d:");
  // C stays set as the plain drive, so success on d: shows that the variable wins.
  auto action = Disk("C");
  Set(*action, "DriveFromVariable", "True");
  Set(*action, "DriveVariable", "WHICH");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Information: Reading drive letter from variable \"WHICH\""));
  EXPECT_TRUE(Logged("Information: Getting free space on drive d:"));
  EXPECT_GT(std::stoll(Value("FREE").ToString()), 0);
}

struct BadDrive {
  const char* text;
  const char* line;
};

class BadDrives : public DiskInfoTest, public ::testing::WithParamInterface<BadDrive> {};

TEST_P(BadDrives, FailWithTheirLine) {
  Define("WHICH", GetParam().text);
  auto action = Disk("C");
  Set(*action, "DriveFromVariable", "True");
  Set(*action, "DriveVariable", "WHICH");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), std::string("Error: ") + GetParam().line);
  // A failed run leaves FREE as SetUp defined it.
  EXPECT_EQ(Value("FREE").ToString(), "");
}

// The first text has three characters and the last none, so both fail on length, though d: passes
// in the test above. Q and 7 pass that check but find no drive, and report the -1 that DiskFree
// answers for Q below.
INSTANTIATE_TEST_SUITE_P(Table, BadDrives,
                         ::testing::Values(BadDrive{"D:\\", "Drive letter must be a single character: D:\\"},
                                           BadDrive{"Q", "Error getting drive info : -1"},
                                           BadDrive{"7", "Error getting drive info : -1"},
                                           BadDrive{"", "Drive letter must be a single character: "}));

TEST_F(DiskInfoTest, TheComponentReadsSizeSerialAndType) {
  TAboutDisk disk;
  EXPECT_EQ(disk.Disk(), 'C');
  EXPECT_GT(disk.DiskSize(), 0);
  EXPECT_LE(disk.DiskFree(), disk.DiskSize());
  EXPECT_TRUE(std::regex_match(disk.SerialNumberStr(), std::regex("^[0-9A-F]{4}-[0-9A-F]{4}$")));
  EXPECT_FALSE(disk.FileSystem().empty());
  EXPECT_EQ(disk.VolumeLabel(), "");
  // Lower case is turned into upper case, and a letter with no drive is still accepted: the
  // missing drive shows in the answers, -1 and dtNoDrive.
  disk.SetDisk('q');
  EXPECT_EQ(disk.Disk(), 'Q');
  EXPECT_EQ(disk.DiskFree(), -1);
  EXPECT_EQ(disk.DriveType(), dtNoDrive);
  disk.SetDisk('%');  // no letter: nothing changes
  EXPECT_EQ(disk.Disk(), 'Q');
}

TEST_F(DiskInfoTest, DescriptionAndValidation) {
  auto action = Disk("E");
  EXPECT_EQ(action->GetDescription(), "Get Disk Free Space [ Drive E: ]");
  Set(*action, "DriveFromVariable", "True");
  Set(*action, "DriveVariable", "WHICH");
  // The variable's name is shown between percent signs, not its value, so the text needs no
  // lookup; WHICH is not defined in this test.
  EXPECT_EQ(action->GetDescription(), "Get Disk Free Space [ Drive %WHICH% ]");
}

}  // namespace
}  // namespace quillon
