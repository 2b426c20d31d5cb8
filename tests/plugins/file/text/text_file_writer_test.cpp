// A text written into a file in pieces: the bytes equal the whole text encoded at once, in
// every encoding and however the pieces fall; a character the encoding cannot hold is refused
// with the message the whole text's encoding gives, and the file is left as it was.
#include "plugins/file/text/text_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"
#include "plugins/file/text/text_file_bytes.h"

namespace quillon {
namespace {

// The text cut into pieces of the given sizes in turn, without regard to its characters.
std::vector<std::string_view> Cut(std::string_view text, const std::vector<std::size_t>& sizes) {
  std::vector<std::string_view> pieces;
  for (std::size_t i = 0; !text.empty(); ++i) {
    const std::size_t size = std::min(text.size(), sizes[i % sizes.size()]);
    pieces.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return pieces;
}

std::string Written(const std::string& file, const TEncoding& encoding, bool bom,
                    const std::vector<std::string_view>& pieces) {
  RewriteTextFileInPieces(file, encoding, bom, [&pieces](TTextFileWriter& writer) {
    for (const std::string_view piece : pieces) writer.Write(piece);
  });
  return testing::TempFolder::Read(file);
}

struct WriterCase {
  const char* name;
  const TEncoding& (*encoding)();
};

class TextFileWriterTest : public ::testing::TestWithParam<WriterCase> {
 protected:
  testing::TempFolder folder_;
};

TEST_P(TextFileWriterTest, PiecesMakeTheBytesOfTheWholeText) {
  const TEncoding& encoding = GetParam().encoding();
  // Over two conversion blocks of ASCII runs and accented letters, cut anywhere.
  std::string text;
  for (int i = 0; i < 120000; ++i) text += i % 7 == 0 ? "caf\xC3\xA9 \xE2\x82\xAC " : "plain text ";
  const std::string whole = std::string(encoding.Preamble()) + EncodeText(encoding, text);
  const std::string file = folder_ / "out.txt";
  for (const auto& sizes : std::vector<std::vector<std::size_t>>{{text.size()}, {1, 2, 3, 5}, {70000, 1, 300001}}) {
    EXPECT_EQ(Written(file, encoding, true, Cut(text, sizes)), whole) << sizes.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TextFileWriterTest,
                         ::testing::Values(WriterCase{"Utf8", &TEncoding::Utf8}, WriterCase{"Ansi", &TEncoding::Ansi},
                                           WriterCase{"Utf16", &TEncoding::Utf16},
                                           WriterCase{"Utf16BE", &TEncoding::Utf16BE}),
                         [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

TEST(TextFileWriterRefusalTest, ACharacterTheCodePageLacksIsNamedAtItsPlaceInTheWholeText) {
  testing::TempFolder folder;
  const std::string file = folder.Write("f.txt", "old");
  const std::string text = std::string(3000000, 'a') + "\xC3\xA9 \xCE\xA9 end";
  std::string expected;
  try {
    EncodeText(TEncoding::Ansi(), text);
  } catch (const EEncodingError& e) {
    expected = e.Message();
  }
  ASSERT_NE(expected.find("at byte 3000003"), std::string::npos) << expected;
  try {
    Written(file, TEncoding::Ansi(), false, Cut(text, {1000000, 7}));
    FAIL() << "no refusal";
  } catch (const EEncodingError& e) {
    EXPECT_EQ(e.Message(), expected);
  }
  EXPECT_EQ(testing::TempFolder::Read(file), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace quillon
