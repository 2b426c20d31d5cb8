/*
 * Checks the XML helpers on small documents: re-indenting a tree in place, stream loading and
 * saving, collecting the root's namespaces for XPath, and choosing a byte order mark. Two
 * indenters are covered and they differ: PrettyFormatXML changes the tree itself and breaks lines
 * with CRLF, while TXMLHelper gives indented text with LF. The goldens and the encoding names run
 * as tables of cases; the other tests build their own documents.
 */
#include "core/xml/xml_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/stream.h"

namespace quillon {
namespace {

// depth is handed over as a variable and must be back at 0 after the walk, so each level entered
// was left again. The root's own text is returned, which is why the expected strings hold no XML
// declaration.
std::string Formatted(const std::string& xml) {
  TXmlDocument doc;
  EXPECT_TRUE(doc.LoadXML(xml)) << xml;
  int depth = 0;
  PrettyFormatXML(doc.DocumentElement(), 2, depth);
  EXPECT_EQ(depth, 0);
  return doc.DocumentElement().Xml();
}

struct PrettyCase {
  const char* input;
  const char* expected;
};

class PrettyFormatXMLTest : public ::testing::TestWithParam<PrettyCase> {};

TEST_P(PrettyFormatXMLTest, ReindentsInPlace) { EXPECT_EQ(Formatted(GetParam().input), GetParam().expected); }

// An element holding only text stays on one line. Beside a child element, loose text gives way to
// indentation, so "text" and "more" disappear; a CDATA section is kept on a line of its own, but a
// comment stays right behind the element before it.
INSTANTIATE_TEST_SUITE_P(
    Goldens, PrettyFormatXMLTest,
    ::testing::Values(PrettyCase{"<r>only text</r>", "<r>only text</r>"},
                      PrettyCase{"<r/>", "<r/>"},
                      PrettyCase{"<r><a/><b/></r>", "<r>\r\n  <a/>\r\n  <b/>\r\n</r>"},
                      PrettyCase{"<r>text<a/>more</r>", "<r>\r\n  <a/>\r\n</r>"},
                      PrettyCase{"<r><a><b>t</b></a><!--c--><c/></r>",
                                 "<r>\r\n  <a>\r\n    <b>t</b>\r\n  </a><!--c-->\r\n  <c/>\r\n</r>"},
                      PrettyCase{"<r><![CDATA[x]]><a/></r>", "<r>\r\n  <![CDATA[x]]>\r\n  <a/>\r\n</r>"}));

TEST(PrettyFormatXMLTest, ReformattingIsStableAndSurvivesSaving) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<r><a><b/></a></r>"));
  int depth = 0;
  PrettyFormatXML(doc.DocumentElement(), 2, depth);
  const std::string once = doc.Xml();
  // The second pass meets the whitespace the first one put in and has to replace it; adding to it
  // would make the text grow with each run.
  PrettyFormatXML(doc.DocumentElement(), 2, depth);
  EXPECT_EQ(doc.Xml(), once);
  EXPECT_NE(once.find("<r>\r\n  <a>\r\n    <b/>\r\n  </a>\r\n</r>"), std::string::npos) << once;
}

TEST(XmlHelpersTest, StreamsLoadAndSave) {
  auto doc = NewXMLDocument(true);
  ASSERT_TRUE(doc);
  TStringStream bad("<a><b></a>");
  EXPECT_FALSE(XMLLoadFromStream(*doc, bad));
  // The byte order mark and the single quotes are accepted on loading but do not come back on
  // saving: the output has no mark and uses double quotes.
  TStringStream good("\xEF\xBB\xBF<a x='1'>\xE2\x82\xAC</a>");
  ASSERT_TRUE(XMLLoadFromStream(*doc, good));
  EXPECT_TRUE(XMLHasAttribute(doc->DocumentElement(), "x"));
  EXPECT_FALSE(XMLHasAttribute(doc->DocumentElement(), "X"));
  EXPECT_FALSE(XMLHasAttribute(TXmlNode(), "x"));
  TStringStream out;
  XMLSaveToStream(*doc, out);
  EXPECT_EQ(out.DataString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\">\xE2\x82\xAC</a>\n");
  TStringStream empty;
  XMLSaveToStream(*GetEmptyXMLDoc(), empty);
  EXPECT_EQ(empty.DataString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

TEST(XmlHelpersTest, NamespacesOfTheRootForXPath) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<p xmlns='urn:default' a='1' xmlns:x=\"urn:x&amp;y\"><i/></p>"));
  const std::string namespaces = GetNamespacesFromDocumentRootNode(doc, "d");
  // The default namespace gets the prefix passed in, because an unprefixed name in XPath 1.0
  // matches only elements in no namespace. The plain attribute a is left out, and the ampersand
  // stays escaped so that the result can be read as attributes again.
  EXPECT_EQ(namespaces, "xmlns:d=\"urn:default\" xmlns:x=\"urn:x&amp;y\" ");
  doc.SetSelectionNamespaces(namespaces);
  EXPECT_TRUE(doc.AsNode().SelectSingleNode("/d:p/d:i"));
  TXmlDocument none;
  EXPECT_EQ(GetNamespacesFromDocumentRootNode(none, "d"), "");
}

TEST(XmlHelpersTest, WritesIndentedTextWithADeclaration) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<r><a k='v'>t</a><!--c--><b><c/></b></r>"));
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a k=\"v\">t</a>\n  <!--c-->\n  <b>\n    <c/>\n  </b>\n</r>\n";
  EXPECT_EQ(TXMLHelper::WriteDocumentToString(&doc), expected);
  TStringStream withMark;
  TXMLHelper::WriteDocumentToStream(&doc, &withMark, "", true);
  EXPECT_EQ(withMark.DataString(), "\xEF\xBB\xBF" + expected);
  TStringStream latin;
  TXMLHelper::WriteDocumentToStream(&doc, &latin, "ISO-8859-1", false);
  // The declaration is 43 characters long and its line feed makes 44.
  EXPECT_EQ(latin.DataString().substr(0, 44), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
  EXPECT_THROW(TXMLHelper::WriteDocumentToString(nullptr), EXMLError);
  EXPECT_THROW(TXMLHelper::WriteDocumentToStream(&doc, nullptr, "", false), EXMLError);
  try {
    TXMLHelper::WriteDocumentToStream(nullptr, &latin, "", false);
    FAIL();
  } catch (const EXMLError& e) {
    EXPECT_EQ(e.Message(), "TXMLHelper.WriteDocument: Document60 cannot be nil");
  }
}

TEST(XmlHelpersTest, PrettyFormattingStaysLinearOnManyChildren) {
  // 50,000 siblings: an index walk over the linked children would take minutes here.
  std::string xml = "<r>";
  for (int i = 0; i < 50000; ++i) xml += "<c/>";
  xml += "</r>";
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML(xml));
  int depth = 0;
  PrettyFormatXML(doc.DocumentElement(), 2, depth);
  // One whitespace text stands before each of the 50,000 children and one before the closing tag,
  // hence 50,001.
  EXPECT_EQ(doc.DocumentElement().SelectNodes("text()").size(), 50001u);
}

struct MarkCase {
  const char* encoding;
  std::string mark;
};

class ByteOrderMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ByteOrderMarkTest, FollowsTheEncodingName) {
  EXPECT_EQ(ByteOrderMark(GetParam().encoding), GetParam().mark);
}

// Case does not matter, and an empty name counts as UTF-8. "Unicode" means little-endian UTF-16,
// and single-byte encodings get no mark.
INSTANTIATE_TEST_SUITE_P(Names, ByteOrderMarkTest,
                         ::testing::Values(MarkCase{"", "\xEF\xBB\xBF"}, MarkCase{"utf-8", "\xEF\xBB\xBF"},
                                           MarkCase{"UTF8", "\xEF\xBB\xBF"}, MarkCase{"Unicode", "\xFF\xFE"},
                                           MarkCase{"utf-16le", "\xFF\xFE"}, MarkCase{"UTF-16BE", "\xFE\xFF"},
                                           MarkCase{"ISO-8859-1", ""}, MarkCase{"windows-1252", ""}));

}  // namespace
}  // namespace quillon
