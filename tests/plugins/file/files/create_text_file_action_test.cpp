// Create Text File: the bytes each encoding and mark give, a character the ANSI code page
// cannot hold, and the rules for an existing file and a missing folder.
#include "plugins/file/files/create_text_file_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

class CreateTextFileTest : public filetest::FileActionTest {
 protected:
  // Sets the four values the cases vary and leaves the rules for existing files and missing
  // folders at their defaults: an existing file is refused, a missing folder is made.
  std::shared_ptr<TKWCreateTextFileAction> Create(const std::string& name, const std::string& text,
                                                  TEncodingType encoding, bool mark) {
    auto action = Make<TKWCreateTextFileAction>();
    action->SetNewFileName(folder_ / name);
    action->SetFileContents(text);
    action->SetEncoding(encoding);
    action->SetWriteBOM(mark);
    return action;
  }
};

struct EncodingCase {
  const char* name;
  TEncodingType encoding;
  bool mark;
  const char* text;
  // A std::string, because UTF-16 output contains zero bytes, at which a plain C string would end.
  std::string bytes;
};

class Encodings : public CreateTextFileTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(Encodings, WriteTheirBytes) {
  ASSERT_TRUE(Run(*Create("out.txt", GetParam().text, GetParam().encoding, GetParam().mark))) << Log();
  EXPECT_EQ(folder_.Read(folder_ / "out.txt"), GetParam().bytes);
}

// The letter é is U+00E9: C3 A9 in UTF-8, E9 00 in little-endian and 00 E9 in big-endian UTF-16,
// after the marks EF BB BF, FF FE and FE FF. The explicit lengths keep the zero bytes; without
// them the big-endian literal would stop after its mark. In the ANSI row é and € take one byte
// each, E9 and 80, and the requested mark is left out.
INSTANTIATE_TEST_SUITE_P(
    Table, Encodings,
    ::testing::Values(EncodingCase{"Utf8", UTF8, false, "é", "\xC3\xA9"},
                      EncodingCase{"Utf8Mark", UTF8, true, "é", "\xEF\xBB\xBF\xC3\xA9"},
                      EncodingCase{"Utf16Mark", UTF16, true, "é", std::string("\xFF\xFE\xE9\x00", 4)},
                      EncodingCase{"Utf16BEMark", UFT16BE, true, "é", std::string("\xFE\xFF\x00\xE9", 4)},
                      EncodingCase{"Utf16NoMark", UTF16, false, "a", std::string("a\x00", 2)},
                      EncodingCase{"AnsiNeverMarked", ANSI, true, "é€", "\xE9\x80"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

TEST_F(CreateTextFileTest, ACharacterAnsiCannotHoldFailsTheSaveAndKeepsTheOldFile) {
  folder_.Write("out.txt", "old");
  auto action = Create("out.txt", "smile \xF0\x9F\x98\x80", ANSI, false);
  // With overwriting allowed, the existing file can't be the reason for the failure; the character
  // is.
  action->SetOverwriteExisting(true);
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessageStarting(TStatusTag::Error, "File creation failed: The character \"\xF0\x9F\x98\x80\" (U+1F600)"))
      << Log();
  EXPECT_EQ(folder_.Read(folder_ / "out.txt"), "old");
  // One entry means that the old file is there and no partly written one stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1);
}

TEST_F(CreateTextFileTest, AnExistingFileIsReplacedOnlyWhenAllowed) {
  folder_.Write("out.txt", "old");
  auto action = Create("out.txt", "new", UTF8, false);
  EXPECT_FALSE(Run(*action));
  // The first "Error: " is the status of the logged line, the second "ERROR - " belongs to the
  // message itself.
  EXPECT_EQ(context_->Messages().back(), "Error: ERROR - File already exists: " + folder_ / "out.txt");
  action->SetOverwriteExisting(true);
  ASSERT_TRUE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Existing file found and will be overwritten"));
  EXPECT_EQ(folder_.Read(folder_ / "out.txt"), "new");
}

TEST_F(CreateTextFileTest, MissingFoldersAreMadeOnlyWhenAsked) {
  Define("WHO", TVariableType::btString, "world");
  // The variable in the text is replaced when the action runs, so the file holds "hello world".
  // The folders a and b don't exist yet and are made without a setting for it.
  auto action = Create("a/b/out.txt", "hello %WHO%", UTF8, false);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(folder_.Read(folder_ / "a/b/out.txt"), "hello world");
  action->SetNewFileName(folder_ / "c/out.txt");
  action->SetCreateDirectory(false);
  // The folder c is missing and may not be made, so opening the file fails and the general failure
  // message appears.
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessageStarting(TStatusTag::Error, "File creation failed: "));
  // The description shows the file name alone, without its folder.
  EXPECT_EQ(action->GetFormattedDescription(), "Create Text File [ out.txt ]");
}

}  // namespace
}  // namespace quillon
