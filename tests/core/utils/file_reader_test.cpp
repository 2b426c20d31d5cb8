/*
 * Checks how TFileReader turns the bytes of a file or stream into UTF-8 text, and how TByteInfo
 * classifies bytes as ASCII, UTF-8 or neither. The encoding argument works both ways: a null
 * pointer asks for detection and receives the result, while a given encoding is kept. A byte order
 * mark is skipped and reported through hasBOM. Detection is run on fixture files, and the special
 * cases use temporary files and string streams.
 */
#include "core/utils/file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/utils/as_other_user.h"
#include "core/utils/byte_info.h"
#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"
#include "test_paths.h"

namespace quillon {
namespace {

using testing::TempFolder;

std::string Fixture(const std::string& name) { return quillon::testing::FixturesDir() + "/text_files/" + name; }

const std::string kCafe = "caf\xC3\xA9 \xE2\x82\xAC";  // "café €"
const std::string kFffd = "\xEF\xBF\xBD";

struct DetectionCase {
  const char* file;
  const TEncoding* encoding;
  bool hasBOM;
  std::string text;
};

class FileReaderDetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(FileReaderDetectionTest, ReadsTheFixture) {
  const DetectionCase& c = GetParam();
  const TEncoding* encoding = nullptr;
  // Starts as the opposite of the expected value, so the check fails if the reader leaves it
  // unset.
  bool hasBOM = !c.hasBOM;
  EXPECT_EQ(TFileReader::LoadFromFile(Fixture(c.file), encoding, hasBOM), c.text);
  ASSERT_NE(encoding, nullptr);
  EXPECT_EQ(encoding->Name(), c.encoding->Name());
  EXPECT_EQ(hasBOM, c.hasBOM);
  EXPECT_EQ(TFileReader::LoadFromFile(Fixture(c.file)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FileReaderDetectionTest,
    ::testing::Values(
        DetectionCase{"ascii.txt", &TEncoding::Ascii(), false, "plain text\r\nline 2\n"},
        // One E9 byte alone is no UTF-8: the ANSI code page, Windows-1252.
        DetectionCase{"cp1252.txt", &TEncoding::Ansi(), false, kCafe + " 5\n"},
        DetectionCase{"utf8.txt", &TEncoding::Utf8(), false, kCafe + "\n"},
        DetectionCase{"utf8_bom.txt", &TEncoding::Utf8(), true, kCafe + "\n"},
        DetectionCase{"utf16le_bom.txt", &TEncoding::Utf16(), true, kCafe + "\xF0\x9F\x98\x80\n"},
        DetectionCase{"utf16be_bom.txt", &TEncoding::Utf16BE(), true, kCafe + "\xF0\x9F\x98\x80\n"},
        // The odd last byte is shown, not dropped.
        DetectionCase{"utf16le_truncated.txt", &TEncoding::Utf16(), true, "ab" + kFffd}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in such names, so the text is cut
      // at the first dot: utf8_bom.txt becomes utf8_bom.
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(FileReader, AGivenEncodingIsKeptAndAnyMarkSkipped) {
  TempFolder temp;
  // FF FE read as UTF-8: the two mark bytes go, the rest is UTF-8.
  const std::string file = temp.Write("x.txt", "\xFF\xFE" + kCafe);
  const TEncoding* encoding = &TEncoding::Utf8();
  bool hasBOM = false;
  EXPECT_EQ(TFileReader::LoadFromFile(file, encoding, hasBOM), kCafe);
  EXPECT_EQ(encoding, &TEncoding::Utf8());
  EXPECT_TRUE(hasBOM);

  // Without a mark the given encoding decides, whatever the bytes look like.
  const std::string ansi = temp.Write("y.txt", kCafe);
  encoding = &TEncoding::Ansi();
  // The UTF-8 bytes are read one by one as Windows-1252: C3 A9 becomes two characters and E2 82 AC
  // three. The garbled text is the proof that no detection overruled the caller.
  EXPECT_EQ(TFileReader::LoadFromFile(ansi, fmOpenRead, encoding, hasBOM),
            "caf\xC3\x83\xC2\xA9 \xC3\xA2\xE2\x80\x9A\xC2\xAC");
  EXPECT_FALSE(hasBOM);
}

TEST(FileReader, StreamIsReadFromItsPosition) {
  TStringStream stream("skip\xEF\xBB\xBF" "abc");
  // Reading starts after "skip", so a mark counts at the stream's current position, not at its
  // beginning. The reader then leaves the stream at its end, which is why the second read gives
  // nothing.
  stream.SetPosition(4);
  const TEncoding* encoding = nullptr;
  bool hasBOM = false;
  EXPECT_EQ(TFileReader::LoadFromStream(stream, encoding, hasBOM), "abc");
  EXPECT_EQ(encoding, &TEncoding::Utf8());
  EXPECT_TRUE(hasBOM);
  EXPECT_EQ(TFileReader::LoadFromStream(stream), "");

  TStringStream empty;
  encoding = nullptr;
  EXPECT_EQ(TFileReader::LoadFromStream(empty, encoding), "");
  // With no bytes to judge, detection settles on ASCII, and the pointer is set even so.
  EXPECT_EQ(encoding, &TEncoding::Ascii());
}

TEST(FileReader, MissingFileNamesTheFile) {
  TempFolder temp;
  const std::string missing = temp / "missing.txt";
  try {
    TFileReader::LoadFromFile(missing);
    FAIL() << "no exception";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  EXPECT_THROW(TFileReader::LoadFromFile(temp.Path()), EStreamError);  // a folder
}

TEST(FileReader, UnreadableFolder) {
  TempFolder temp;
  std::filesystem::permissions(temp.Path(), std::filesystem::perms::all);
  std::filesystem::create_directory(temp / "locked");
  // Written while the folder is still accessible; afterwards its mode of 0 blocks the path to the
  // file, though the file itself is untouched.
  const std::string file = temp.Write("locked/x.txt", "data");
  ::chmod((temp / "locked").c_str(), 0);
  const std::string failure = testing::RunWherePermissionsApply([&]() -> std::string {
    try {
      TFileReader::LoadFromFile(file);
      return "no exception";
    } catch (const EStreamError& e) {
      const std::string expected = "Cannot open file \"" + file + "\". Permission denied";
      return e.Message() == expected ? "" : e.Message();
    }
  });
  EXPECT_EQ(failure, "");
}

TEST(ByteInfo, DetectUTF8Encoding) {
  struct Case {
    std::string bytes;
    int expected;
  };
  // The limits are tried from both sides: F4 8F BF BF is U+10FFFF, the last code point, and F4 90
  // 80 80 would be U+110000. C1 BF is overlong, as its bits give 7F, which fits in one byte. ED A0
  // 80 passes here although TEncoding::Utf8() decodes it to replacement characters, so kUtf8 does
  // not promise strictly valid text.
  const Case cases[] = {
      {"", TByteInfo::kAsciiOnly},
      {"plain ascii text, long enough for the word-wise scan", TByteInfo::kAsciiOnly},
      {"caf\xC3\xA9", TByteInfo::kUtf8},
      {"caf\xE9", TByteInfo::kNotUtf8},
      {"\xE2\x82\xAC and more text after the euro sign", TByteInfo::kUtf8},
      {"\xF0\x9F\x98\x80", TByteInfo::kUtf8},
      {"\xF4\x8F\xBF\xBF", TByteInfo::kUtf8},
      {"\xED\xA0\x80", TByteInfo::kUtf8},      // ED is not restricted
      {"\xE0\x80\x80", TByteInfo::kNotUtf8},   // overlong
      {"\xF0\x80\x80\x80", TByteInfo::kNotUtf8},
      {"\xF4\x90\x80\x80", TByteInfo::kNotUtf8},  // beyond U+10FFFF
      {"\xC1\xBF", TByteInfo::kNotUtf8},
      {"\xF5\x80\x80\x80", TByteInfo::kNotUtf8},
      {"\x80", TByteInfo::kNotUtf8},
      {"abc\xE2\x82", TByteInfo::kNotUtf8},    // cut off by the end
      {"\xC3\xA9\xC3", TByteInfo::kNotUtf8},
  };
  for (const Case& c : cases) EXPECT_EQ(TByteInfo::DetectUTF8Encoding(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace quillon
