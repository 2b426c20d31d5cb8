// Get File Size over sparse files of chosen sizes, a folder tree, a pattern and a file
// set whose entry vanished: the total, its text and the two variables.
#include "plugins/file/files/get_file_size_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

class GetFileSizeTest : public filetest::FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    Define("BYTES", TVariableType::btVariant, "");
    Define("TEXT", TVariableType::btString, "");
  }
  std::shared_ptr<TKWGetFileSizeAction> Size(const std::string& name) {
    auto action = Make<TKWGetFileSizeAction>();
    action->SetFileName(name);
    action->SetValueInBytesVariable("BYTES");
    action->SetFormattedSizeVariable("TEXT");
    return action;
  }
};

struct SizeCase {
  int64_t bytes;
  const char* text;
};

class SizeTexts : public GetFileSizeTest, public ::testing::WithParamInterface<SizeCase> {};

// The files are sparse: a terabyte takes no room.
TEST_P(SizeTexts, ChooseTheUnitByTheWholeTotal) {
  const std::string file = folder_.Write("big.bin", "");
  std::filesystem::resize_file(file, std::uintmax_t(GetParam().bytes));
  ASSERT_TRUE(Run(*Size(file))) << Log();
  EXPECT_EQ(Value("BYTES"), std::to_string(GetParam().bytes));
  EXPECT_EQ(Value("TEXT"), GetParam().text);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Total Files : 1"));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, std::string("Total formatted size : ") + GetParam().text));
  EXPECT_EQ(context_->Messages().back(), "Success: Success");
}

INSTANTIATE_TEST_SUITE_P(Table, SizeTexts,
                         ::testing::Values(SizeCase{0, "0 bytes"}, SizeCase{1023, "1023 bytes"},
                                           SizeCase{1024, "1.0 KB"}, SizeCase{1536 * 1024, "1.5 MB"},
                                           SizeCase{(int64_t(4) << 30) + 500, "4.00 GB"},
                                           SizeCase{int64_t(1) << 40, "1,024.00 GB"}));

TEST_F(GetFileSizeTest, AFolderWithItsDelimiterCountsItsWholeTreeWithoutIt_Nothing) {
  Put("tree/a.txt", "12345");
  Put("tree/sub/b.txt", "123");
  Put("tree/sub/deeper/c.txt", "1");
  std::filesystem::create_directory_symlink(folder_ / "tree/sub", folder_ / "tree/link");
  ASSERT_TRUE(Run(*Size(folder_ / "tree/")));
  EXPECT_EQ(Value("BYTES"), "9");
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Total Files : 3"));
  ASSERT_TRUE(Run(*Size(folder_ / "tree")));
  EXPECT_EQ(Value("BYTES"), "0");
  EXPECT_EQ(Value("TEXT"), "0 bytes");
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Total Files : 0"));
}

TEST_F(GetFileSizeTest, APatternAddsTheMatchingFilesOfOneFolder) {
  Put("a.txt", "12");
  Put("b.txt", "345");
  Put("c.log", "6789");
  Put("sub.txt/d.txt", "0");  // a folder never matches
  ASSERT_TRUE(Run(*Size(folder_ / "*.txt")));
  EXPECT_EQ(Value("BYTES"), "5");
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Source : " + folder_ / "*.txt"));
}

TEST_F(GetFileSizeTest, AVanishedFileSetEntryCountsAsAnEmptyFile) {
  Put("set/a.txt", "1234");
  Put("set/b.txt", "12");
  AddFileSet("Files", folder_ / "set", {"*.txt"})->RefreshFileSet(nullptr);
  std::filesystem::remove(folder_ / "set/b.txt");
  auto action = Size("");
  action->SetUseFileSet(true);
  action->SetFileSetName("Files");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("BYTES"), "4");
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Total Files : 2"));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Source : Files"));
  action->SetFileSetName("Nope");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages().back(), "Error: Could not find FileSet: Nope");
}

}  // namespace
}  // namespace quillon
