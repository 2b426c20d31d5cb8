#include "core/project/formats/dsl_text_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/expr/text_reader.h"
#include "core/project/formats/dsl_parser.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/dsl_text_decoding.h"

namespace quillon {
namespace {

// A text that does not start with the keyword is refused where it ends. Small texts are parsed
// whole, large ones only counted as they stream past: both must say the same.
struct EndCase {
  const char* name;
  std::string bytes;
  int line;
  int column;
  bool nul;
};

std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

std::string Many(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// "[line],[column] message" as the reader's exception gives its first error.
std::string ReaderError(const std::string& bytes) {
  try {
    TStringStream stream(bytes);
    TDSLReaderFactory::CreateReader()->LoadFromStream(stream);
  } catch (const Exception& e) {
    // The message itself: at a NUL the context quotes the NUL, where what() would stop.
    const std::string text = e.Message();
    const std::size_t at = text.find("Error 1 ");
    return at == std::string::npos ? text : text.substr(at + 8);
  }
  return "(loaded)";
}

// The same from the parser over the whole decoded text.
std::string ParserError(const std::string& bytes) {
  TTextReader reader(DecodeWholeProjectText(std::string(bytes)));
  TDSLParser parser;
  const TDSLParseResult result = parser.Parse(reader);
  if (!result.GetHasErrors()) return "(parsed)";
  const auto& error = *result.GetErrors().GetItem(0);
  const TTextPosition& start = error.GetTextPositionRange().StartPosition();
  return "[" + std::to_string(start.Line()) + "],[" + std::to_string(start.Character()) + "] " +
         error.GetErrorDescription() + "\r\n";
}

class DSLTextEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(DSLTextEnd, IsWhereTheParserFindsIt) {
  const EndCase& c = GetParam();
  TDSLTextEnd whole(c.bytes);
  EXPECT_EQ(whole.Line(), c.line);
  EXPECT_EQ(whole.Column(), c.column);
  EXPECT_EQ(whole.AtNul(), c.nul);
  // The rest fed a byte at a time after a head that holds any byte-order mark: a line break,
  // a character or a UTF-16 unit cut between two blocks.
  const std::size_t head = std::min<std::size_t>(4, c.bytes.size());
  TDSLTextEnd bytewise(std::string_view(c.bytes).substr(0, head));
  for (std::size_t i = head; i < c.bytes.size(); ++i) bytewise.Add(std::string_view(c.bytes).substr(i, 1));
  EXPECT_EQ(bytewise.Line(), c.line);
  EXPECT_EQ(bytewise.Column(), c.column);

  const std::string expected = ParserError(c.bytes);
  EXPECT_EQ(expected.rfind("[" + std::to_string(c.line) + "],[" + std::to_string(c.column) + "] ", 0), 0u)
      << expected;
  EXPECT_EQ(ReaderError(c.bytes), expected);
}

const std::string kBig(5000, 'x');  // past the bytes the reader looks at first

INSTANTIATE_TEST_SUITE_P(
    Texts, DSLTextEnd,
    ::testing::Values(
        EndCase{"BlankFirst", " project\r\nbegin\r\nend", 3, 4, false},
        EndCase{"LineBreaks", "\r\nproject\rbegin\nend\r\n", 5, 1, false},
        EndCase{"AnotherWord", "projects\r\nbegin\r\nend", 3, 4, false},
        EndCase{"Utf8", "x\n\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", 2, 7, false},
        EndCase{"Ansi", "x\n\xE9t\xE9", 2, 4, false},
        EndCase{"Nul", std::string(" project\r\nab\0cd\r\nef", 18), 2, 3, true},
        EndCase{"BigBlanks", " " + kBig + "\r\n" + kBig, 2, 5001, false},
        EndCase{"BigUtf8", kBig + "\n" + Many("\xE2\x82\xAC", 2000) + "\xF0\x9F\x98\x80", 2, 2003, false},
        EndCase{"BigAnsiAtTheEnd", kBig + "\r\n\r" + kBig + "\xE9", 3, 5002, false},
        EndCase{"BigUtf8Marked", "\xEF\xBB\xBF" + kBig + "\r\n\xC3\xA9", 2, 2, false},
        EndCase{"BigUtf16", Utf16(kBig + "\r\nab", false), 2, 3, false},
        EndCase{"BigUtf16BigEndian", Utf16(kBig + "\rab\r\n", true), 3, 1, false},
        EndCase{"BigNul", kBig + "\n" + kBig + std::string("\0", 1) + kBig, 2, 5001, true},
        EndCase{"BigUtf16Nul", Utf16(kBig + "\nab" + std::string("\0", 1) + "cd", false), 2, 3, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon
