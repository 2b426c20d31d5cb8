/*
 * Checks the text-level XML functions: blanking characters XML cannot carry, escaping text, and
 * turning escaped text back. They work on UTF-8 strings without a document, so the tests compare
 * plain input and output, mostly from tables of cases. The last test joins the two directions by
 * sending text through EscapeForXML and then UnEscapeForXML.
 */
#include "core/xml/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/unicode.h"

namespace quillon {
namespace {

// Of the control characters, XML 1.0 allows just 9, 10 and 13. The length kept is counted in
// UTF-16 units, 12 here; in UTF-8 the text shrinks, since U+FFFE takes three bytes and its blank
// one.
TEST(StripInvalidXMLTest, BlanksWhatXmlCannotCarryAndKeepsTheLength) {
  const std::u16string input = {u'a', 0, 8, 9, 10, 11, 12, 13, 0xFFFE, 0xFFFF, 0xFFFD, u'z'};
  const std::string stripped = StripInvalidXML(Utf16ToUtf8(input));
  const std::u16string expected = {u'a', u' ', u' ', 9, 10, u' ', u' ', 13, u' ', u' ', 0xFFFD, u'z'};
  EXPECT_EQ(Utf8ToUtf16(stripped), expected);
  EXPECT_EQ(Utf16Length(stripped), input.size());
}

TEST(StripInvalidXMLTest, KeepsTextOutsideTheBasicPlaneAndBlanksBrokenBytes) {
  EXPECT_EQ(StripInvalidXML("é € 😀"), "é € 😀");
  // The literal is split because "\xC3b" would be read as one longer hex escape. Broken input
  // gives one blank per byte, as the next two checks show with three and two bytes.
  EXPECT_EQ(StripInvalidXML(std::string("a\xC3") + "b"), "a b");        // a lead byte alone
  EXPECT_EQ(StripInvalidXML("\xED\xA0\x80"), "   ");                     // an encoded surrogate
  EXPECT_EQ(StripInvalidXML("\xC0\xAF"), "  ");                          // an overlong form
}

struct EscapeCase {
  const char* text;
  bool escapeQuotes;
  bool cData;
  const char* expected;
};

class EscapeForXMLTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeForXMLTest, Escapes) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(EscapeForXML(c.text, c.escapeQuotes, c.cData), c.expected);
}

// Existing entities are escaped once more, so "&amp;" becomes "&amp;amp;". With cData set, markup
// stays as it is and just "]]>", which would end the section, is shortened to "]>".
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeForXMLTest,
    ::testing::Values(EscapeCase{"&amp; & < > ' \"", true, false, "&amp;amp; &amp; &lt; &gt; &#39; &quot;"},
                      EscapeCase{"&amp; & < > ' \"", false, false, "&amp;amp; &amp; &lt; &gt; ' \""},
                      EscapeCase{"a]]>b & <c>]]>", false, true, "a]>b & <c>]>"},
                      EscapeCase{"[[-xy-amp--]]", false, false, "[[-xy-amp--]]"},
                      EscapeCase{"tab\tform\fend", false, false, "tab\tform end"},
                      EscapeCase{"", true, false, ""}));

struct UnEscapeCase {
  const char* text;
  const char* expected;
};

class UnEscapeForXMLTest : public ::testing::TestWithParam<UnEscapeCase> {};

TEST_P(UnEscapeForXMLTest, UnEscapes) { EXPECT_EQ(UnEscapeForXML(GetParam().text), GetParam().expected); }

// Decoding is a single pass: "&amp;lt;" gives "&lt;" and not "<". A lone line feed becomes CRLF
// while an existing CRLF is not doubled, and unknown or unfinished entities stay as written.
INSTANTIATE_TEST_SUITE_P(Cases, UnEscapeForXMLTest,
                         ::testing::Values(UnEscapeCase{"&amp;amp;", "&amp;"},                         //
                                           UnEscapeCase{"&quot;&#39;&gt;&lt;&amp;", "\"'><&"},         //
                                           UnEscapeCase{"a\nb\r\nc", "a\r\nb\r\nc"},                   //
                                           UnEscapeCase{"&amp;lt;", "&lt;"},                             //
                                           UnEscapeCase{"[[-xy-amp--]] &amp;", "[[-xy-amp--]] &"},   //
                                           UnEscapeCase{"&unknown; & &amp", "&unknown; & &amp"}));

TEST(UnEscapeForXMLTest, GivesBackWhatEscapeForXMLMade) {
  // The line break here is CRLF because a lone line feed would come back as CRLF and differ from
  // the original.
  for (const char* text : {"plain", "a & b < c > d ' e \" f", "&amp; twice &amp;amp;", "line1\r\nline2", "[[-xy-amp--]]"}) {
    EXPECT_EQ(UnEscapeForXML(EscapeForXML(text, true, false)), text) << text;
  }
}

}  // namespace
}  // namespace quillon
