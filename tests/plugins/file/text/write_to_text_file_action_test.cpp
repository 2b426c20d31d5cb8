// Write to Text File: the bytes each position leaves in each kind of file, the messages, an
// empty text, and what a failure or a link at the path leaves behind.
#include "plugins/file/text/write_to_text_file_action.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/text/text_file_append.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

const std::string kNone = "<none>";  // no file before the run
const std::string kBomUtf8 = "\xEF\xBB\xBF";
const std::string kBomUtf16 = "\xFF\xFE";

std::string Utf16(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

class WriteToTextFileTest : public TextActionTest {
 protected:
  std::shared_ptr<TKWWriteToTextFileAction> Writer(const std::string& file, const std::string& content,
                                                   const std::string& position) {
    auto action = Make<TKWWriteToTextFileAction>();
    Set(*action, "FileName", file);
    Set(*action, "NewContent", content);
    Set(*action, "WriteToPosition", position);
    Set(*action, "CreateIfNotExists", "True");
    return action;
  }
};

struct WriteCase {
  const char* name;
  const char* position;
  std::string before;  // kNone: no file
  std::string content;
  const char* encoding;  // of a new, emptied or replaced file
  bool writeBOM;
  std::string after;
  const char* word;  // the message's position word
};

class WriteToTextFileTableTest : public WriteToTextFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteToTextFileTableTest, LeavesTheBytesAndSaysWhere) {
  const WriteCase& c = GetParam();
  const std::string file = c.before != kNone ? folder_.Write("f.txt", c.before) : folder_ / "f.txt";
  auto action = Writer(file, c.content, c.position);
  Set(*action, "Encoding", c.encoding);
  Set(*action, "WriteBOM", c.writeBOM ? "True" : "False");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), c.after);
  EXPECT_EQ(Messages().back(), std::string("Success: Written new content to ") + c.word + " of text file " + file);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Dir()), fs::directory_iterator()), 1);
}

const std::string kUtf8E = "\xC3\xA9";  // é
const std::string kUtf8U = "\xC3\xBC";  // ü

INSTANTIATE_TEST_SUITE_P(
    Table, WriteToTextFileTableTest,
    ::testing::Values(
        WriteCase{"NewUtf8WithMark", "toEnd", kNone, "new", "UTF8", true, kBomUtf8 + "new", ""},
        WriteCase{"NewUtf16WithoutMark", "toStart", kNone, "new", "UTF16", false, Utf16("new"), ""},
        WriteCase{"EmptyAppendedWithoutMark", "toEnd", "", "new", "UTF8", true, "new", "end"},
        WriteCase{"EmptyPrependedWithMark", "toStart", "", "new", "UTF8", false, kBomUtf8 + "new", "beginning"},
        WriteCase{"EmptyOverwritten", "toOverwrite", "", "new", "UTF16", true, kBomUtf16 + Utf16("new"),
                  "beginning"},
        WriteCase{"AsciiAppendedAnsi", "toEnd", "old\n", kUtf8E, "UTF8", true, "old\n\n\xE9", "end"},
        WriteCase{"AsciiPrepended", "toStart", "old", "new", "UTF8", true, "new\nold", "beginning"},
        WriteCase{"AsciiOverwritten", "toOverwrite", "old", "new", "ANSI", true, "new", "beginning"},
        WriteCase{"Utf8NoMarkAppended", "toEnd", "\xC3\xA9", kUtf8U, "ANSI", true, kUtf8E + "\n" + kUtf8U, "end"},
        WriteCase{"Utf8NoMarkPrepended", "toStart", "\xC3\xA9", kUtf8U, "ANSI", true, kUtf8U + "\n" + kUtf8E,
                  "beginning"},
        WriteCase{"Utf8MarkAppended", "toEnd", "\xEF\xBB\xBFold", "new", "ANSI", false, kBomUtf8 + "old\nnew", "end"},
        WriteCase{"Utf8MarkPrepended", "toStart", "\xEF\xBB\xBFold", "new", "ANSI", false, kBomUtf8 + "new\nold",
                  "beginning"},
        WriteCase{"Utf16MarkAppended", "toEnd", kBomUtf16 + Utf16("o"), "n", "ANSI", false, kBomUtf16 + Utf16("o\nn"), "end"},
        WriteCase{"Utf16MarkPrepended", "toStart", kBomUtf16 + Utf16("o"), "n", "ANSI", false, kBomUtf16 + Utf16("n\no"),
                  "beginning"},
        WriteCase{"Utf16MarkOverwrittenAsChosen", "toOverwrite", kBomUtf16 + Utf16("o"), "n", "UTF8", false, "n",
                  "beginning"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(WriteToTextFileTest, AMissingFileIsCreatedOnlyOnRequest) {
  const std::string file = folder_ / "f.txt";
  auto action = Writer(file, "x", "toEnd");
  Set(*action, "CreateIfNotExists", "False");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: ERROR - File doesn't exist: " + file);
  EXPECT_FALSE(fs::exists(file));
  Set(*action, "CreateIfNotExists", "True");
  ASSERT_TRUE(Run(*action));
  EXPECT_TRUE(Logged("Information: New file will be created because it currently does not exist"));
  EXPECT_EQ(Messages().back(), "Success: Written new content to  of text file " + file);
}

struct NoContentCase {
  bool ignore;
  bool result;
  const char* line;
};

class WriteToTextFileNoContentTest : public WriteToTextFileTest, public ::testing::WithParamInterface<NoContentCase> {
};

TEST_P(WriteToTextFileNoContentTest, AnEmptyTextIsAWarningOrAFailure) {
  Define("EMPTY");
  const std::string file = folder_.Write("f.txt", "old");
  auto action = Writer(file, "%EMPTY%", "toEnd");
  Set(*action, "IgnoreNoContent", GetParam().ignore ? "True" : "False");
  EXPECT_EQ(Run(*action), GetParam().result);
  EXPECT_EQ(Messages(), std::vector<std::string>{GetParam().line});
  EXPECT_EQ(testing::TempFolder::Read(file), "old");
}

INSTANTIATE_TEST_SUITE_P(Table, WriteToTextFileNoContentTest,
                         ::testing::Values(NoContentCase{true, true, "Warning: Nothing to write"},
                                           NoContentCase{false, false, "Error: Nothing to write"}));

TEST_F(WriteToTextFileTest, ACharacterTheAnsiCodePageLacksFailsTheWriteAndKeepsTheFile) {
  const std::string file = folder_.Write("f.txt", "old");
  EXPECT_FALSE(Run(*Writer(file, "\xE2\x82\xAC \xE4\xB8\xAD", "toEnd")));  // € is in the page, 中 is not
  EXPECT_TRUE(Logged("Error: Error writing to text file:")) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "old");
}

TEST_F(WriteToTextFileTest, PrependingLeavesAnOldTemporaryNameAloneAndMakesNone) {
  const std::string file = folder_.Write("x.txt", "old");
  folder_.Write("x.temp0", "someone's");
  ASSERT_TRUE(Run(*Writer(file, "new", "toStart")));
  EXPECT_EQ(testing::TempFolder::Read(file), "new\nold");
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "x.temp0"), "someone's");
  EXPECT_FALSE(fs::exists(folder_ / "x.temp1"));
}

TEST_F(WriteToTextFileTest, ATargetBehindALinkIsRewrittenAndTheLinkStays) {
  const std::string real = folder_.Write("real.txt", "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, folder_ / "link.txt");
  ASSERT_TRUE(Run(*Writer(folder_ / "link.txt", "new", "toStart")));
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  EXPECT_EQ(testing::TempFolder::Read(real), "new\nold");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The file size limit makes the write of the temporary file stop half way, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

class WriteToTextFileFailureTest : public WriteToTextFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WriteToTextFileFailureTest, AWriteThatFailsHalfWayLeavesTheOldBytesAndNoStrayFile) {
  const std::string file = folder_.Write("f.txt", "old text");
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(Run(*Writer(file, std::string(4096, 'n'), GetParam())));
  }
  EXPECT_TRUE(Logged("Error: Error writing to text file:")) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "old text");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Dir()), fs::directory_iterator()), 1);
}

// An append cut short keeps none of its text: the file goes back to its old length.
INSTANTIATE_TEST_SUITE_P(Positions, WriteToTextFileFailureTest, ::testing::Values("toStart", "toOverwrite", "toEnd"));

// A file its owner may not write stays as it was at every position, also for root.
TEST_P(WriteToTextFileFailureTest, AReadOnlyFileIsNeitherRewrittenNorAppendedTo) {
  const std::string file = folder_.Write("f.txt", "old text");
  ::chmod(file.c_str(), 0444);
  EXPECT_FALSE(Run(*Writer(file, "new", GetParam())));
  EXPECT_TRUE(Logged("Error: Error writing to text file:")) << Log();
  EXPECT_TRUE(Logged("Error: Cannot write file \"" + file + "\". The file is read-only")) << Log();
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(testing::TempFolder::Read(file), "old text");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Dir()), fs::directory_iterator()), 1);
}

// An append takes the encoding from the file's first bytes alone: UTF-8 text there whose last
// character the probe's end cuts in two still counts as UTF-8, and text further on is not read.
TEST_F(WriteToTextFileTest, AnAppendJudgesTheEncodingByTheFilesStart) {
  const std::string cut = kUtf8E + std::string(kEncodingProbeBytes - 3, 'a') + kUtf8E;
  ASSERT_EQ(cut.size(), kEncodingProbeBytes + 1);
  const std::string utf8 = folder_.Write("cut.txt", cut);
  ASSERT_TRUE(Run(*Writer(utf8, kUtf8U, "toEnd"))) << Log();
  EXPECT_TRUE(testing::TempFolder::Read(utf8) == cut + "\n" + kUtf8U);

  const std::string late = std::string(kEncodingProbeBytes, 'a') + kUtf8E;
  const std::string ansi = folder_.Write("late.txt", late);
  ASSERT_TRUE(Run(*Writer(ansi, kUtf8U, "toEnd"))) << Log();
  EXPECT_TRUE(testing::TempFolder::Read(ansi) == late + "\n\xFC");
}

}  // namespace
}  // namespace quillon
