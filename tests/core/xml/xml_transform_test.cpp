/*
 * Runs TransformXMLtoHTML with style sheets written to a temporary folder and a document loaded
 * from a constant. The successful case is compared with the output of the xsltproc command; the
 * failing ones cover the steps in order: parsing the sheet, accepting it as a style sheet, and
 * running it. Each failure must return false, and the error text tells which step it was. Where an
 * earlier page exists, a failure must leave it as it was.
 */
#include "core/xml/xml_transform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/utils/temp_folder.h"
#include "core/xml/xml_document.h"

namespace quillon {
namespace {

// The data holds an escaped ampersand in an attribute, characters of two and three UTF-8 bytes,
// and a second run without actions, which gives an empty list in the page.
constexpr const char* kInput =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><log><run name=\"Build &amp; test\" status=\"ok\">"
    "<action>Copy é</action><action>Zip €</action></run><run name=\"Second\" status=\"failed\"/></log>";

// The raw string needs a delimiter of its own, since count(run)" contains the two characters that
// would end a plain one. The XML declaration follows the opening parenthesis directly because
// nothing may stand before it.
constexpr const char* kStyle = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/log">
    <html><head><title>Runs</title></head><body>
      <xsl:for-each select="run">
        <h1 class="{@status}"><xsl:value-of select="@name"/></h1>
        <ul><xsl:apply-templates select="action"/></ul>
      </xsl:for-each>
      <p>Count: <xsl:value-of select="count(run)"/></p>
    </body></html>
  </xsl:template>
  <xsl:template match="action"><li><xsl:value-of select="."/></li></xsl:template>
</xsl:stylesheet>
)xsl";

class TransformXMLtoHTMLTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
  // document.
  void SetUp() override { ASSERT_TRUE(document_.LoadXML(kInput)); }

  testing::TempFolder folder_;
  TXmlDocument document_;
};

TEST_F(TransformXMLtoHTMLTest, GivesWhatTheReferenceProcessorGives) {
  if (std::system("command -v xsltproc >/dev/null 2>&1") != 0) GTEST_SKIP() << "xsltproc is not installed";
  const std::string style = folder_.Write("style.xsl", kStyle);
  const std::string input = folder_.Write("input.xml", kInput);
  const std::string reference = folder_ / "reference.html";
  ASSERT_EQ(std::system(("xsltproc --nonet -o '" + reference + "' '" + style + "' '" + input + "'").c_str()), 0);

  // The old text proves that a successful call clears the error.
  std::string error = "stale";
  const std::string output = folder_ / "out.html";
  ASSERT_TRUE(TransformXMLtoHTML(output, style, document_, error)) << error;
  EXPECT_EQ(error, "");
  const std::string produced = testing::TempFolder::Read(output);
  EXPECT_EQ(produced, testing::TempFolder::Read(reference));
  // Equality alone would also hold if both files lacked the list item, so its text is looked for
  // as well.
  EXPECT_NE(produced.find("<li>Zip €</li>"), std::string::npos) << produced;
}

TEST_F(TransformXMLtoHTMLTest, MalformedStyleSheetLeavesTheOutputAlone) {
  // The p element is left open, so parsing fails on the third line. The message quotes that line
  // with its two leading blanks, which is why three blanks follow "source text:" in the check
  // below.
  const std::string style = folder_.Write("bad.xsl", "<xsl:stylesheet version=\"1.0\"\n"
                                                     "  xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                                     "  <xsl:template match=\"/\"><p></xsl:template>\n"
                                                     "</xsl:stylesheet>\n");
  const std::string output = folder_.Write("out.html", "previous page");
  std::string error;
  EXPECT_FALSE(TransformXMLtoHTML(output, style, document_, error));
  // Finding the prefix with rfind at position 0 is a test for how the message starts.
  EXPECT_EQ(error.rfind("Error parsing xslt file - reason: ", 0), 0u) << error;
  EXPECT_NE(error.find(", source text:   <xsl:template match=\"/\"><p></xsl:template>\r\nXSLT file: " + style),
            std::string::npos)
      << error;
  // The old page survives only if the output is not emptied before the sheet has been read.
  EXPECT_EQ(testing::TempFolder::Read(output), "previous page");

  EXPECT_FALSE(TransformXMLtoHTML(output, folder_ / "missing.xsl", document_, error));
  EXPECT_EQ(error.rfind("Error parsing xslt file - reason: ", 0), 0u) << error;
  EXPECT_EQ(testing::TempFolder::Read(output), "previous page");
}

TEST_F(TransformXMLtoHTMLTest, InvalidStyleSheetAndFailingTransformReportTheirStep) {
  const std::string output = folder_.Write("out.html", "previous page");
  std::string error;
  // Well-formed XML passes the parsing step, but an html root without an XSLT version attribute is
  // no style sheet.
  const std::string notXslt = folder_.Write("plain.xsl", "<html/>");
  EXPECT_FALSE(TransformXMLtoHTML(output, notXslt, document_, error));
  EXPECT_EQ(error.rfind("Error assigning stylesheet", 0), 0u) << error;

  // This sheet is valid; terminate='yes' makes it stop while running, so the failure belongs to
  // the last step.
  const std::string stops = folder_.Write(
      "stop.xsl",
      "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
      "<xsl:template match='/'><xsl:message terminate='yes'>stopped here</xsl:message></xsl:template>"
      "</xsl:stylesheet>");
  EXPECT_FALSE(TransformXMLtoHTML(output, stops, document_, error));
  EXPECT_EQ(error.rfind("Error transforming xml", 0), 0u) << error;
  EXPECT_EQ(testing::TempFolder::Read(output), "previous page");
}

TEST_F(TransformXMLtoHTMLTest, StyleSheetCannotWriteFiles) {
  const std::string target = folder_ / "planted.txt";
  // Declaring exsl as an extension prefix makes exsl:document an instruction that writes a second
  // file; without it the element would be copied into the result. The whole transform must fail
  // and the target must not appear.
  const std::string style = folder_.Write(
      "write.xsl",
      "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
      "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
      "<xsl:template match='/'><exsl:document href='" + target + "'><x/></exsl:document><p/></xsl:template>"
      "</xsl:stylesheet>");
  std::string error;
  EXPECT_FALSE(TransformXMLtoHTML(folder_ / "out.html", style, document_, error));
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace quillon
