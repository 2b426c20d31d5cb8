/*
 * Runs WriteBugReportFile against real files and checks what it leaves on disk. A test may first
 * put text, a link or a folder at BugReportFileName(), then calls the writer and looks at the
 * result, mostly through ReadReport, which decodes the UTF-16 text. The path lies in the temporary
 * special folder, so SetUp must create that folder before a test writes there itself.
 */
#include "core/utils/bug_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/base/unicode.h"
#include "core/utils/encodings.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class BugReportTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(SpecialFolderPath(TSpecialFolder::Temporary)); }

  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The file's text; it must be UTF-16 LE with its mark.
  static std::string ReadReport() {
    std::string bytes = ReadBytes(BugReportFileName());
    // An EXPECT because ASSERT needs a void function; with fewer than 2 bytes the substr(2) below
    // throws and ends the test.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    return TEncoding::Utf16().Decode(bytes.substr(2));
  }

  SpecialFoldersSandbox sandbox_;
};

TEST_F(BugReportTest, NewestReportComesFirst) {
  EXPECT_EQ(BugReportFileName(), SpecialFolderPath(TSpecialFolder::Temporary) + "/tessera BugReport.txt");
  WriteBugReportFile("first failure");
  EXPECT_EQ(ReadReport(), "first failure\n");
  WriteBugReportFile("second failure\nwith a stack caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(ReadReport(), "second failure\nwith a stack caf\xC3\xA9 \xF0\x9F\x98\x80\nfirst failure\n");
  EXPECT_EQ(fs::status(BugReportFileName()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(BugReportTest, ReadsOlderFilesInAnyEncoding) {
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // writer runs.
  std::ofstream(BugReportFileName(), std::ios::binary) << "old report\r\nin UTF-8 caf\xC3\xA9\r\n";
  WriteBugReportFile("new");
  EXPECT_EQ(ReadReport(), "new\nold report\nin UTF-8 caf\xC3\xA9\n");
  // \xE9 with nothing after it is not valid UTF-8, so it has to be read as one single-byte
  // character.
  std::ofstream(BugReportFileName(), std::ios::binary) << "ANSI caf\xE9";
  WriteBugReportFile("new");
  EXPECT_EQ(ReadReport(), "new\nANSI caf\xC3\xA9\n");
}

TEST_F(BugReportTest, LongFilesAreTrimmed) {
  // One character more than is kept, in lines of 64 (63 letters and the line break).
  std::string line(63, 'x');
  // 8192 lines of 64 make exactly 0x80000 (524288) characters, so the tail starts right at the
  // limit.
  std::string old;
  while (old.size() < 0x80000) old += line + "\n";
  old += "tail that is cut\n";
  ASSERT_GT(old.size(), 0x80000u);
  std::ofstream(BugReportFileName(), std::ios::binary) << old;
  WriteBugReportFile("newest");
  std::string report = ReadReport();
  ASSERT_EQ(report.rfind("newest\n", 0), 0u);
  // 7 is the length of "newest" and its line break: the limit counts the old text alone, not the
  // new report in front.
  EXPECT_EQ(report.substr(7, 0x80000), old.substr(0, 0x80000));
  EXPECT_EQ(report.substr(7 + 0x80000), "(Excess information trimmed.)\n");

  // A small file gets no note.
  fs::remove(BugReportFileName());
  WriteBugReportFile("one");
  WriteBugReportFile("two");
  EXPECT_EQ(ReadReport().find("trimmed"), std::string::npos);
}

TEST_F(BugReportTest, NeverWritesThroughALinkOrIntoAFolder) {
  const std::string target = sandbox_.Root() + "/victim.txt";
  std::ofstream(target) << "precious";
  fs::create_symlink(target, BugReportFileName());
  WriteBugReportFile("report");
  EXPECT_EQ(ReadBytes(target), "precious");
  EXPECT_TRUE(fs::is_symlink(BugReportFileName()));

  // Removes the link, not its target, to free the name for the folder.
  fs::remove(BugReportFileName());
  fs::create_directory(BugReportFileName());
  EXPECT_NO_THROW(WriteBugReportFile("report"));
  EXPECT_TRUE(fs::is_directory(BugReportFileName()));
}

TEST_F(BugReportTest, AMissingFolderIsSwallowed) {
  fs::remove_all(SpecialFolderPath(TSpecialFolder::Temporary));
  EXPECT_NO_THROW(WriteBugReportFile("report"));
}

}  // namespace
}  // namespace quillon
