/*
 * Checks what the log transformer writes by giving it small files made on the spot and the shipped
 * style sheets, then reading the output file back. An echo sheet prints the parameters it
 * received, so a test sees exactly what was handed over, and xsltproc run as a child process
 * supplies the reference text. Further tests cover the error texts, a stop at each point where the
 * transformer asks for one, the choice between writing a page directly and transforming, and the
 * escaping of hostile texts.
 */
#include "core/logging/log_transformer.h"

#include <fstream>
#include <sstream>

#include "core/base/string_list.h"
#include "core/logging/export_fixture.h"
#include "core/logging/file_text.h"
#include "core/logging/log_db_fixture.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// Points into the source tree, not beside the test program. The trailing slash lets callers append
// a bare file name.
std::string StyleSheets() { return FixturesDir() + "/../../apps/quillon/Stylesheets/"; }

// Prints every parameter it knows, "(none)" for one not handed over.
constexpr const char* kEchoSheet = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:param name="Title" select="'(none)'"/>
  <xsl:param name="ErrorsOnly" select="'(none)'"/>
  <xsl:param name="IncludeOutput" select="'(none)'"/>
  <xsl:param name="LineNumbers" select="'(none)'"/>
  <xsl:param name="IncludeSearch" select="'(none)'"/>
  <xsl:param name="Theme" select="'(none)'"/>
  <xsl:template match="/">Title=<xsl:value-of select="$Title"/>
ErrorsOnly=<xsl:value-of select="$ErrorsOnly"/>
IncludeOutput=<xsl:value-of select="$IncludeOutput"/>
LineNumbers=<xsl:value-of select="$LineNumbers"/>
IncludeSearch=<xsl:value-of select="$IncludeSearch"/>
Theme=<xsl:value-of select="$Theme"/>
</xsl:template>
</xsl:stylesheet>
)";

class LogTransformerTest : public LogDbTest {
 protected:
  // The base fixture comes first because both paths are taken from it.
  void SetUp() override {
    LogDbTest::SetUp();
    xml_ = Path("run.xml");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a transformation reads it.
    std::ofstream(xml_) << "<?xml version=\"1.0\"?><kw6log projectname=\"p\"/>";
    echo_ = Path("echo.xsl");
    std::ofstream(echo_) << kEchoSheet;
  }

  // What xsltproc writes for the same sheet and string parameters.
  std::string Xsltproc(const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::vector<std::string> argv = {"xsltproc", "-o", Path("xsltproc.out")};
    // Each value travels as an argument of its own with no shell in between, so quotes, ampersands
    // and angle brackets need no escaping here.
    for (const auto& [name, value] : parameters) argv.insert(argv.end(), {"--stringparam", name, value});
    argv.insert(argv.end(), {echo_, xml_});
    const pid_t child = ::fork();
    if (child == 0) {
      // The pointers lead into the strings of argv, which therefore must not change before the
      // exec. The list has to end with a null pointer.
      std::vector<char*> args;
      for (std::string& arg : argv) args.push_back(arg.data());
      args.push_back(nullptr);
      ::execvp("xsltproc", args.data());
      ::_exit(127);
    }
    // If xsltproc cannot be started, the child leaves with code 127, so its status is not zero and
    // the check below fails instead of comparing an empty reference.
    int status = 0;
    ::waitpid(child, &status, 0);
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(status, 0);
    return ReadFile(Path("xsltproc.out"));
  }

  std::string xml_;
  std::string echo_;
  TKWLogTransformer transformer_{nullptr};
};

// Transforms twice, with a title of both quote kinds and with one that xsltproc accepts. Only the
// second can be compared directly; the expected text of the first is derived from it.
TEST_F(LogTransformerTest, ParametersArriveAsXsltprocHandsStringParametersOver) {
  TStringList extra;
  extra.Add("Title=it's <b> & \"more\"");  // xsltproc --stringparam takes one quote kind at a time
  // An entry without a name must be passed over and not make the transformation fail.
  extra.Add("=ignored");
  const std::string output = Path("out.txt");
  // An option that is set arrives as "1" and one left out as "0", so ErrorsOnly and LineNumbers
  // read 1 while IncludeOutput and IncludeSearch read 0.
  const TKWLogExportOptions options{eoErrorActionsOnly, eoIncludeLineNumbers};
  ASSERT_TRUE(transformer_.Transform(nullptr, output, echo_, extra, options, TLogExportHtmlTheme::Dark,
                                     TLogExportHTMLStyle::Flat, efHTML, xml_));
  extra.Delete(0);
  extra.Insert(0, "Title=it's <b> & more");
  ASSERT_TRUE(transformer_.Transform(nullptr, Path("single.txt"), echo_, extra, options, TLogExportHtmlTheme::Dark,
                                     TLogExportHTMLStyle::Flat, efHTML, xml_));
  const std::string expected = Xsltproc({{"Title", "it's <b> & more"},
                                         {"ErrorsOnly", "1"},
                                         {"IncludeOutput", "0"},
                                         {"LineNumbers", "1"},
                                         {"IncludeSearch", "0"},
                                         {"Theme", "Dark"}});
  EXPECT_EQ(ReadFile(Path("single.txt")), expected);
  EXPECT_TRUE(expected.starts_with("Title=it's <b> & more\nErrorsOnly=1\n")) << expected;
  // Both quote kinds in one value, which xsltproc refuses, arrive just as well.
  std::string both = expected;
  // Works at position 0 because the echo sheet prints the title first. The lines after it are the
  // same for both titles.
  both.replace(0, std::string("Title=it's <b> & more").size(), "Title=it's <b> & \"more\"");
  // This is the result of the first transformation and has to be read before the next one
  // overwrites the file.
  EXPECT_EQ(ReadFile(output), both);

  ASSERT_TRUE(transformer_.Transform(nullptr, output, echo_, {}, {}, TLogExportHtmlTheme::Unset,
                                     TLogExportHTMLStyle::Flat, efHTML, xml_));
  // An unset theme is not handed over at all, so the sheet's own default shows. No line break
  // follows, because XSLT strips the whitespace-only text after the last value.
  EXPECT_TRUE(ReadFile(output).ends_with("Theme=(none)"));
}

TEST_F(LogTransformerTest, MissingFilesAndOtherFormatsRaiseTheirTexts) {
  // Gives back the text of the expected exception, or a fixed text if none came. An exception of
  // another type escapes and fails the test.
  auto message = [&](const std::string& sheet, const std::string& xml, TExportFormat format) -> std::string {
    try {
      transformer_.Transform(nullptr, Path("out.html"), sheet, {}, {}, TLogExportHtmlTheme::Light,
                             TLogExportHTMLStyle::Flat, format, xml);
    } catch (const ExportIOException& e) {
      return e.what();
    }
    return "no exception";
  };
  EXPECT_EQ(message(echo_, Path("none.xml"), efHTML), "XML file not found: " + Path("none.xml"));
  EXPECT_EQ(message(Path("none.xsl"), xml_, efHTML), "Stylesheet not found: " + Path("none.xsl"));
  // The file exists but its root element is never closed, so it passes the check for a missing
  // file and fails in the parser. Only the start of the message is compared, as the rest depends
  // on the parser.
  std::ofstream(Path("bad.xml")) << "<kw6log>";
  EXPECT_TRUE(message(echo_, Path("bad.xml"), efHTML).starts_with("Failed to load XML file  : "));
  EXPECT_EQ(message(echo_, xml_, efXML), "XML is no longer transformed!");
  EXPECT_EQ(message(echo_, xml_, efText), "Text is no longer transformed!");
  EXPECT_EQ(message(echo_, xml_, TExportFormat(5)), "Invalid Export format in TKWLogTransformer.Transform : 5");
  // Every call above named this same output file, and none may have left it behind.
  EXPECT_FALSE(std::filesystem::exists(Path("out.html")));
}

// A stop asked before the XML is read, before the transformation or once it is done: nothing is
// written.
TEST_F(LogTransformerTest, AStopBeforeOrAfterTheTransformationWritesNothing) {
  for (int asksBeforeStop : {0, 1, 2}) {
    SCOPED_TRACE(asksBeforeStop);
    int asked = 0;
    // Answers yes from the ask after asksBeforeStop onwards: with 0 the first ask stops, with 1
    // the second, with 2 the third.
    transformer_.SetStopCheck([&] { return ++asked > asksBeforeStop; });
    EXPECT_THROW(transformer_.Transform(nullptr, Path("out.txt"), echo_, {}, {}, TLogExportHtmlTheme::Dark,
                                        TLogExportHTMLStyle::Custom, efHTML, xml_),
                 EExportStopped);
    EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
  }
  // The last check still refers to a counter that ended with its loop round, so it is replaced
  // before the transformer runs again. The same transformer must work normally after being
  // stopped.
  transformer_.SetStopCheck([] { return false; });
  EXPECT_TRUE(transformer_.Transform(nullptr, Path("out.txt"), echo_, {}, {}, TLogExportHtmlTheme::Dark,
                                     TLogExportHTMLStyle::Custom, efHTML, xml_));
}

// The shipped sheets, known by their bytes wherever they lie, are written straight from the log
// with the theme their parameter names; any other sheet (one edited, or missing), and parameters
// the transformation refuses, are left to the transformation.
TEST_F(LogTransformerTest, OnlyTheShippedSheetsAreWrittenStraightFromTheLog) {
  const std::string flatSheet = StyleSheets() + "ConvertLogToHTML.xsl";
  const std::string treeSheet = StyleSheets() + "ConvertLogToHTMLTree.xsl";
  // An empty result means the sheet is left to the transformation. The style is Custom throughout,
  // so the layout found can only come from the sheet itself.
  auto page = [](const std::string& sheet, std::vector<std::string> extra, TLogExportHtmlTheme theme) {
    TStringList parameters;
    for (const std::string& line : extra) parameters.Add(line);
    return TKWLogTransformer::BuiltInPage(nullptr, sheet, parameters, {}, theme, TLogExportHTMLStyle::Custom);
  };
  using TLayout = TLogHtmlPage::TLayout;
  const auto flat = page(flatSheet, {}, TLogExportHtmlTheme::Unset);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->Layout, TLayout::Flat);
  EXPECT_FALSE(flat->Dark);
  const auto darkTree = page(treeSheet, {}, TLogExportHtmlTheme::Dark);
  ASSERT_TRUE(darkTree);
  EXPECT_EQ(darkTree->Layout, TLayout::Tree);
  EXPECT_TRUE(darkTree->Dark);
  const auto lightTree = page(treeSheet, {}, TLogExportHtmlTheme::Light);
  ASSERT_TRUE(lightTree);
  EXPECT_FALSE(lightTree->Dark);
  // A copy is the same sheet; one changed by a byte, or none at all, is not.
  std::string bytes = ReadFile(flatSheet);
  std::ofstream(Path("copy.xsl"), std::ios::binary) << bytes;
  EXPECT_TRUE(page(Path("copy.xsl"), {}, TLogExportHtmlTheme::Unset));
  // Turns "#d03030" into "ed03030": the length stays and the sheet is still well-formed, so only a
  // comparison of the content can tell it apart. The shipped sheet must contain this colour for
  // the test to work.
  bytes[bytes.find("#d03030")] = 'e';
  std::ofstream(Path("edited.xsl"), std::ios::binary) << bytes;
  EXPECT_FALSE(page(Path("edited.xsl"), {}, TLogExportHtmlTheme::Unset));
  // A missing sheet gives no page and raises nothing here; the transformation is what reports it.
  EXPECT_FALSE(page(Path("none.xsl"), {}, TLogExportHtmlTheme::Unset));
  EXPECT_FALSE(page(echo_, {}, TLogExportHtmlTheme::Unset));
  // The user's own parameters: the theme, one the sheets do not read, and those that fail.
  EXPECT_TRUE(page(flatSheet, {"Theme=Dark"}, TLogExportHtmlTheme::Unset).value_or(TLogHtmlPage{}).Dark);
  // The value is compared with its case, so "dark" does not give the dark page.
  EXPECT_FALSE(page(flatSheet, {"Theme=dark"}, TLogExportHtmlTheme::Unset).value_or(TLogHtmlPage{}).Dark);
  EXPECT_TRUE(page(flatSheet, {"Other=1", "=ignored"}, TLogExportHtmlTheme::Unset));
  // The theme now comes twice, from the user's list and from the argument. A name given twice is
  // refused, as with the two values of Other below.
  EXPECT_FALSE(page(flatSheet, {"Theme=Dark"}, TLogExportHtmlTheme::Light));
  // ErrorsOnly is a name the export options already hand over, so the user's entry repeats it.
  EXPECT_FALSE(page(flatSheet, {"ErrorsOnly=1"}, TLogExportHtmlTheme::Unset));
  EXPECT_FALSE(page(flatSheet, {"Other=1", "Other=2"}, TLogExportHtmlTheme::Unset));
  // The name carries a namespace prefix that is declared nowhere.
  EXPECT_FALSE(page(flatSheet, {"x:y=1"}, TLogExportHtmlTheme::Unset));
}

TEST_F(LogTransformerTest, TheStylesPickTheSheetsBesideTheProgram) {
  // Only the end is compared, since the directory before it depends on where the program lies.
  EXPECT_TRUE(TKWLogTransformer::StyleSheetOf(TLogExportHTMLStyle::Flat).ends_with("/Stylesheets/ConvertLogToHTML.xsl"));
  EXPECT_TRUE(
      TKWLogTransformer::StyleSheetOf(TLogExportHTMLStyle::Tree).ends_with("/Stylesheets/ConvertLogToHTMLTree.xsl"));
}

// Our two sheets on a run whose texts try to break out: no element of theirs reaches the page.
TEST_F(LogTransformerTest, OurSheetsWriteEveryTextEscaped) {
  auto log = OpenLog();
  WriteExportFixtureRun(*log);
  const std::string id = FixtureAction(9);
  // Tries several ways out at once: a quote to end an attribute, a tag, a bare ampersand, a
  // control character that XML 1.0 does not allow, and a script element on a line of its own.
  const std::string forged = std::string("x\"<b>&") + "\x1b" + "\r\n<script>alert(1)</script>";
  // This run is started after the fixture's, so it is the latest one and the one exported below.
  log->Receiver_StartBuild(forged, 45000, false, "", false, "");
  log->Receiver_StartActionList(kMainList, "", forged, 1, 0, 45000);
  log->Receiver_StartAction({.ActionID = id,
                             .OriginalActionID = id,
                             .ActionListID = kMainList,
                             .ActionName = forged,
                             .ActionType = "T",
                             .MessageText = forged,
                             .Instance = 1,
                             .ActionListInstance = 1,
                             .Status = bsRunning,
                             .DateTime = 45000});
  // The "]]>" would end a CDATA section early if the text were put into one unchanged.
  log->Receiver_LogMessage(id, 1, "end ]]> <script>alert(2)</script>", TStatusTag::Error, 45000);
  log->Receiver_StartMessageGroup(id, 1, "<script>", TMessageGroupType(0), TStatusTag::Information);
  log->Receiver_EndAction(id, kMainList, 1, 1, false, bsError, 45000, false);
  log->Receiver_EndBuild(false, 45000, 25, false, "", -1);
  auto run = std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(log->GetLatestBuildHistoryItem());
  std::string xml = Path("escape.xml");
  // With these options set, the optional parts of the page are written too, so the forged texts
  // are tested there as well.
  const TKWLogExportOptions all{eoIncludeXMLRoot, eoIncludeActionOutput, eoIncludeActionType,
                                eoIncludeActionStartTime, eoIncludeActionEndTime, eoIncludeActionRunTime,
                                eoIncludeHeading, eoIncludeSummary, eoIncludeLineNumbers, eoIncludeSearch};
  ASSERT_TRUE(run->ExportBuildLog(efXML, "", forged, xml, all));
  for (const char* sheet : {"ConvertLogToHTML.xsl", "ConvertLogToHTMLTree.xsl"}) {
    const std::string html = Path("out.html");
    ASSERT_TRUE(transformer_.Transform(nullptr, html, StyleSheets() + sheet, {}, all, TLogExportHtmlTheme::Dark,
                                       TLogExportHTMLStyle::Custom, efHTML, xml));
    const std::string page = ReadFile(html);
    // The tag is sought without its closing bracket, so one with attributes would be found too.
    EXPECT_EQ(page.find("<script"), std::string::npos) << sheet;
    // The quote stays as it is, because it needs no escaping in element text.
    EXPECT_NE(page.find("x\"&lt;b&gt;&amp;"), std::string::npos) << sheet;
    // Shows that the message did reach the page, so the missing script tag is not due to dropped
    // text.
    EXPECT_NE(page.find("&lt;script&gt;alert(2)"), std::string::npos) << sheet;
    EXPECT_NE(page.find("class=\"dark\""), std::string::npos) << sheet;
  }
}

}  // namespace
}  // namespace quillon::testing
