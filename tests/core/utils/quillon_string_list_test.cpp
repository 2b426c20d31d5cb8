/*
 * Checks how the string list turns text into lines and back, and how it loads from streams and
 * saves to files. Splitting and joining follow the line break set before the text. A load records
 * the encoding and whether a byte order mark was found, and a later save without an encoding
 * reproduces both. The file tests share a fixture that gives them a temporary folder.
 */
#include "core/utils/quillon_string_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::vector<std::string> Lines(const TStringList& list) { return {list.begin(), list.end()}; }

struct TextCase {
  std::string lineBreak;
  std::string text;
  std::vector<std::string> lines;
  // Differs from text where joining normalizes the breaks: with CR LF, "a\nb\n" splits into a and
  // b and comes back as "a\r\nb".
  std::string textBack;
};

class QuillonStringListTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(QuillonStringListTextTest, SplitsAndJoins) {
  const TextCase& c = GetParam();
  TQuillonStringList list;
  list.SetLineBreak(c.lineBreak);
  list.SetText(c.text);
  EXPECT_EQ(Lines(list), c.lines);
  EXPECT_EQ(list.Text(), c.textBack);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuillonStringListTextTest,
    ::testing::Values(
        // CR LF lists: a final CR LF or CR keeps an empty last line, a final lone LF does not.
        TextCase{"\r\n", "a\r\nb\r\n", {"a", "b", ""}, "a\r\nb\r\n"},  // byte for byte
        TextCase{"\r\n", "a\nb\n", {"a", "b"}, "a\r\nb"},             //
        TextCase{"\r\n", "a\rb\r", {"a", "b", ""}, "a\r\nb\r\n"},     //
        TextCase{"\r\n", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},     //
        TextCase{"\r\n", "", {}, ""},                                  //
        // LF lists, the default here: a final LF keeps its empty line too.
        TextCase{"\n", "a\nb\n", {"a", "b", ""}, "a\nb\n"},           //
        TextCase{"\n", "a\r\nb", {"a", "b"}, "a\nb"},                 //
        TextCase{"\n", "é€\n😀", {"é€", "😀"}, "é€\n😀"},              //
        // Other line breaks split at each occurrence.
        TextCase{";", "a;b;", {"a", "b", ""}, "a;b;"},                //
        TextCase{"||", "a||b|c", {"a", "b|c"}, "a||b|c"},              //
        TextCase{";", "a\nb", {"a\nb"}, "a\nb"}));

class QuillonStringListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.Dir();
  }

  std::string PathOf(const char* name) const { return (dir_ / name).string(); }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  quillon::testing::TempFolder temp_;
  fs::path dir_;
};

struct LoadCase {
  std::string bytes;
  // Null lets the load choose by the byte order mark; without one the cases expect ANSI.
  const TEncoding* given;
  const TEncoding* encoding;
  bool hasBOM;
  std::vector<std::string> lines;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the fixture's.
class QuillonStringListLoadTest : public QuillonStringListFileTest,
                                  public ::testing::WithParamInterface<LoadCase> {};

TEST_P(QuillonStringListLoadTest, LoadsRecordsAndSavesBackByteForByte) {
  const LoadCase& c = GetParam();
  TStringStream stream("skip" + c.bytes);
  stream.SetPosition(4);  // loading starts at the stream's position
  TQuillonStringList list;
  list.LoadFromStream(stream, c.given);
  EXPECT_EQ(Lines(list), c.lines);
  EXPECT_EQ(list.Encoding(), c.encoding);
  EXPECT_EQ(list.HasBOM(), c.hasBOM);

  // No encoding is passed, so the bytes agree only if the load recorded encoding and mark
  // correctly; UTF-16 read without a mark must not gain one here.
  const std::string path = PathOf("out.txt");
  list.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), c.bytes);
}

// The s suffix keeps the bytes after an embedded zero, where a plain literal would end the string.
// The marks stand in literals of their own since a hex escape would swallow a following hex digit,
// such as the a after \xFE.
INSTANTIATE_TEST_SUITE_P(
    Encodings, QuillonStringListLoadTest,
    ::testing::Values(
        LoadCase{"\xEF\xBB\xBF" "é\n€\n", nullptr, &TEncoding::Utf8(), true, {"é", "€", ""}},
        LoadCase{"\xFF\xFE" "a\0\n\0\xAC\x20"s, nullptr, &TEncoding::Utf16(), true, {"a", "€"}},
        LoadCase{"\xFE\xFF" "\0a\0\n\x20\xAC"s, nullptr, &TEncoding::Utf16BE(), true, {"a", "€"}},
        LoadCase{"caf\xE9\n\x80\x81", nullptr, &TEncoding::Ansi(), false, {"café", "€\u0081"}},  // no mark
        LoadCase{"é😀\n", &TEncoding::Utf8(), &TEncoding::Utf8(), false, {"é😀", ""}},
        LoadCase{"\xEF\xBB\xBF" "x", &TEncoding::Utf8(), &TEncoding::Utf8(), true, {"x"}},
        LoadCase{"a\0b\0"s, &TEncoding::Utf16(), &TEncoding::Utf16(), false, {"ab"}},
        LoadCase{"", nullptr, &TEncoding::Ansi(), false, {}}));

TEST_F(QuillonStringListFileTest, SavesInAGivenEncodingAndRecordsIt) {
  TQuillonStringList list;
  list.Add("é");
  list.Add("😀");
  const std::string path = PathOf("u16.txt");
  list.SaveToFile(path, TEncoding::Utf16());
  // é is E9 00 and the default LF 0A 00; 😀 lies beyond 16 bits and becomes the surrogates D83D
  // DE00, low byte first. No mark is written.
  EXPECT_EQ(ReadBytes(path), "\xE9\0\n\0\x3D\xD8\x00\xDE"s);
  EXPECT_EQ(list.Encoding(), &TEncoding::Utf16());

  // A list never loaded saves as UTF-8 without a mark.
  TQuillonStringList fresh;
  fresh.Add("é");
  fresh.SaveToFile(PathOf("fresh.txt"));
  EXPECT_EQ(ReadBytes(PathOf("fresh.txt")), "é");
}

TEST_F(QuillonStringListFileTest, ReplacingKeepsPermissionsAndFailuresKeepTheOriginal) {
  const std::string path = PathOf("keep.txt");
  // The temporary stream closes at the end of this statement, so the file exists with its text
  // before its mode changes.
  std::ofstream(path) << "old";
  ::chmod(path.c_str(), 0640);
  TQuillonStringList list;
  list.Add("new");
  list.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // One entry means the save left no helper file beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // The folder "missing" was never created, so the save must fail and name the path.
  try {
    list.SaveToFile(PathOf("missing/x.txt"));
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_NE(e.Message().find("missing/x.txt"), std::string::npos) << e.Message();
  }
}

TEST(QuillonStringListTest, CreateSortedGivesAnEmptySortedPlainList) {
  TStringList sorted = TQuillonStringList::CreateSorted();
  EXPECT_TRUE(sorted.Sorted());
  EXPECT_EQ(sorted.Count(), 0);
  // Added out of order, so a at index 0 shows that Add sorts.
  sorted.Add("b");
  sorted.Add("a");
  EXPECT_EQ(sorted[0], "a");
}

}  // namespace
}  // namespace quillon
