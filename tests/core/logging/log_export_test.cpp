/*
 * Exports runs, lists and single actions from a log as text and XML and checks the files written.
 * A shared fixture run is exported in many combinations and compared with a golden file; smaller
 * tests cover runs still in progress, refused names and formats, long lists, stops and escaping.
 * Each test opens log_ and writes a run before it exports, since the latest run supplies the item
 * that does the export. The output name is passed by reference, and the export may fill it in.
 */
#include "core/logging/log_export.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "core/logging/export_fixture.h"
#include "core/logging/file_text.h"
#include "core/logging/log_db_fixture.h"
#include "core/xml/xml_document.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// The host's name and address and the message groups' fresh identifiers differ between runs.
std::string Masked(std::string text) {
  // Values are swapped for fixed words and the attributes stay, so a missing attribute still shows
  // up as a difference.
  text = std::regex_replace(text, std::regex("computerName=\"[^\"]*\""), "computerName=\"HOST\"");
  text = std::regex_replace(text, std::regex("ipAddress=\"[^\"]*\""), "ipAddress=\"ADDRESS\"");
  // The leading blank limits this to attributes named exactly id, and the pattern takes upper-case
  // digits in braces. Other identifiers in the export stay visible and are compared.
  return std::regex_replace(text, std::regex(" id=\"\\{[0-9A-F-]+\\}\""), " id=\"{GUID}\"");
}

constexpr TKWLogExportOptions kRoot{eoIncludeXMLRoot};
// Leaves out eoIncludeHiddedActions and eoErrorActionsOnly, which change the rows that appear and
// not what a row shows; they have cases of their own below.
const TKWLogExportOptions kEverything{eoIncludeXMLRoot, eoIncludeActionOutput, eoIncludeActionType,
                                      eoIncludeActionStartTime, eoIncludeActionEndTime, eoIncludeActionRunTime};

// Name is a borrowed pointer, so its text must outlive the case. ID is unused for a whole run, and
// Recurse is read for the Action scope alone.
struct TExportCase {
  const char* Name;
  TExportFormat Format;
  TExportScope Scope;
  std::string ID;
  bool Recurse;
  TKWLogExportOptions Options;
};

// Builds nine cases per format, five option sets on the whole run and four on parts of it, 18 in
// total. The names are also the section names in the golden file, so a renamed case needs a new
// golden.
std::vector<TExportCase> Cases() {
  std::vector<TExportCase> cases;
  const std::pair<const char*, TKWLogExportOptions> optionSets[] = {
      {"none", {}},
      {"root", kRoot},
      {"root+errors", kRoot | TKWLogExportOptions{eoErrorActionsOnly}},
      {"root+hidden", kRoot | TKWLogExportOptions{eoIncludeHiddedActions}},
      {"root+output+times", kEverything},
  };
  static std::vector<std::string> names;
  // The cases keep pointers into these strings. A growing vector would move them, and a short
  // string's text moves with it, so the names must stay within the 64 reserved; one call adds 18.
  names.reserve(64);
  auto add = [&](std::string name, TExportFormat format, TExportScope scope, std::string id, bool recurse,
                 TKWLogExportOptions options) {
    names.push_back(std::move(name));
    // The pointer is taken after the name has reached its final place in the vector.
    cases.push_back({names.back().c_str(), format, scope, std::move(id), recurse, options});
  };
  for (TExportFormat format : {efText, efXML}) {
    const std::string kind = format == efText ? "text" : "xml";
    for (const auto& [label, options] : optionSets) add(kind + " run " + label, format, TExportScope::Run, "", true, options);
    add(kind + " list Second", format, TExportScope::ActionList, kSecondList, true, kEverything);
    const TKWLogExportOptions hiddenOutput{eoIncludeHiddedActions, eoIncludeActionOutput};
    // This case and the next differ in the recurse flag alone, so their two golden sections show
    // what nested actions add.
    add(kind + " action 2 recursive", format, TExportScope::Action, FixtureAction(2), true, hiddenOutput);
    add(kind + " action 2 alone", format, TExportScope::Action, FixtureAction(2), false, hiddenOutput);
    add(kind + " action 5 messages", format, TExportScope::Action, FixtureAction(5), false,
        TKWLogExportOptions{eoIncludeActionOutput});
  }
  return cases;
}

class LogExportTest : public LogDbTest {
 protected:
  // Runs one case on the latest run and returns the file's bytes. The output name is a copy
  // because the export may change it, and the file is read under the name that comes back. Without
  // a name, export.out is reused, so a later call replaces the earlier result.
  std::string Export(const TExportCase& c, std::string output = {}) {
    auto run = log_->GetLatestBuildHistoryItem();
    // The export methods belong to the private interface, which the public history item has to be
    // cast to.
    auto item = std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(run);
    // A name is filled in here because an XML export without one goes to a temporary file of its
    // own choosing.
    if (output.empty()) output = Path("export.out");
    switch (c.Scope) {
      case TExportScope::Run:
        EXPECT_TRUE(item->ExportBuildLog(c.Format, "", "/projects/Fixture.tqp5", output, c.Options));
        break;
      case TExportScope::ActionList:
        EXPECT_TRUE(item->ExportBuildLogTarget(c.Format, "", "/projects/Fixture.tqp5", c.ID, output, c.Options));
        break;
      case TExportScope::Action:
        EXPECT_TRUE(
            item->ExportBuildLogAction(c.Format, "", "/projects/Fixture.tqp5", c.ID, c.Recurse, output, c.Options));
        break;
    }
    return ReadFile(output);
  }

  // Null until a test opens it; Export needs it open with at least one run. Resetting it closes
  // the log.
  std::unique_ptr<TKWLogArchiveDBImpl> log_;
};

TEST_F(LogExportTest, EveryCaseMatchesItsGoldenSection) {
  log_ = OpenLog();
  WriteExportFixtureRun(*log_);
  std::string all;
  for (const TExportCase& c : Cases()) {
    std::string bytes = Export(c);
    // The three bytes of the UTF-8 mark are required in every file and cut off below, so the
    // golden holds none.
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << c.Name;
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << c.Name;
    // The header written here is what the section parser below looks for. An export has to end
    // with a line break, or the next header would not start a line.
    all += "=== " + std::string(c.Name) + " ===\n" + Masked(bytes.substr(3));
  }
  const std::string golden = FixturesDir() + "/logging/export.golden";
  // With this variable set, the golden is rewritten from the current output and then compared with
  // itself, so the run passes; the change has to be judged by reading the golden's diff.
  if (::getenv("QUILLON_UPDATE_GOLDENS")) std::ofstream(golden, std::ios::binary) << all;
  const std::string expected = ReadFile(golden);
  // Section by section, so a failure names its case.
  auto sections = [](const std::string& text) {
    // Splits the text at its headers. In "=== a ===\nX\n=== b ===\nY\n" the first name ends at 5,
    // the body starts at 10 and the next header's line break is at 11, so the body is 11 + 1 - 5 -
    // 5 = 2 characters, "X\n".
    std::map<std::string, std::string> found;
    std::size_t at = 0;
    while ((at = text.find("=== ", at)) != std::string::npos) {
      const std::size_t nameEnd = text.find(" ===\n", at);
      const std::size_t next = text.find("\n=== ", nameEnd);
      // The name starts 4 characters after the header does, and the body 5 after the name ends.
      // The last section has no header after it and runs to the end.
      found[text.substr(at + 4, nameEnd - at - 4)] =
          text.substr(nameEnd + 5, next == std::string::npos ? std::string::npos : next + 1 - nameEnd - 5);
      // Going on from the end of the name is enough: the closing "===" is followed by a line
      // break, not a blank, and is not taken for a header.
      at = nameEnd;
    }
    return found;
  };
  const auto want = sections(expected);
  const auto got = sections(all);
  // Equal counts, together with the lookup of each exported name below, mean that both sides hold
  // the same sections.
  ASSERT_EQ(want.size(), got.size());
  for (const auto& [name, text] : got) {
    ASSERT_TRUE(want.contains(name)) << name;
    EXPECT_EQ(text, want.at(name)) << name;
  }
}

TEST_F(LogExportTest, ARunningRunEndsNow) {
  log_ = OpenLog();
  WriteExportFixtureRun(*log_, true);
  // Taken before the export, so the end time the export fills in cannot be earlier.
  const TDateTime before = Now();
  const std::string xml = Export({"running", efXML, TExportScope::Run, "", true, kRoot});
  std::smatch match;
  ASSERT_TRUE(std::regex_search(xml, match, std::regex("endtime=\"([0-9]{14})\"")));
  // Both are 14 digits from year down to second, so comparing them as text orders them by time.
  // Here nn stands for the minutes.
  EXPECT_GE(match[1].str(), FormatDateTime("yyyymmddhhnnss", before));
  const std::string text = Export({"running", efText, TExportScope::Run, "", true, kRoot});
  EXPECT_NE(text.find("Elapsed Time : "), std::string::npos);
  EXPECT_EQ(text.find("Elapsed Time : 0 hrs, 0 min"), std::string::npos);  // since 2024, not 0
}

TEST_F(LogExportTest, ARowStillRunningHasEmptyEndAndRunTimes) {
  log_ = OpenLog();
  WriteExportFixtureRun(*log_, true);
  const std::string xml = Export({"running", efXML, TExportScope::Run, "", true, kEverything});
  std::smatch match;
  // Takes the opening tag alone, up to its closing bracket, so that the attributes of nested rows
  // cannot satisfy the check.
  ASSERT_TRUE(std::regex_search(xml, match, std::regex("<actionlist name=\"Third\"[^>]*>")));
  EXPECT_NE(match.str().find(" endtime=\"\" runtime=\"\""), std::string::npos) << match.str();
  ASSERT_TRUE(std::regex_search(xml, match, std::regex("<action name=\"Cleanup\"[^>]*>")));
  EXPECT_EQ(match.str().find("endtime=\"\""), std::string::npos) << "an ended row keeps its times: " << match.str();
  // An end time that was not set must not be formatted as a date: year 0100, month 01 and a day
  // below 10 would begin with these digits.
  EXPECT_EQ(xml.find("0100010"), std::string::npos) << "no row shows the year 100";
}

TEST_F(LogExportTest, AnXMLExportToNoNameWritesATemporaryKWFile) {
  log_ = OpenLog();
  WriteExportFixtureRun(*log_);
  auto item = std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(log_->GetLatestBuildHistoryItem());
  // Left empty on purpose; the export chooses a name and hands it back through this variable.
  std::string output;
  ASSERT_TRUE(item->ExportBuildLog(efXML, "", "", output, {}));
  EXPECT_TRUE(std::filesystem::path(output).filename().string().starts_with("KW")) << output;
  EXPECT_GT(std::filesystem::file_size(output), 100u);
  // The export picked the place, and TearDown clears just the test's own folder, so the file is
  // removed here.
  std::filesystem::remove(output);
}

TEST_F(LogExportTest, ANameNoExportCanReplaceIsRefusedAndKept) {
  log_ = OpenLog();
  WriteExportFixtureRun(*log_);
  auto item = std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(log_->GetLatestBuildHistoryItem());
  std::string output = Path("a folder");
  std::filesystem::create_directory(output);
  // A file inside makes the folder one that a plain delete cannot remove, and shows afterwards
  // whether its contents were touched.
  std::ofstream(output + "/inside.txt") << "kept";
  for (TExportFormat format : {efText, efXML}) {
    try {
      item->ExportBuildLog(format, "", "", output, {});
      // Not FAIL, which would return and leave the second format untried.
      ADD_FAILURE() << "exported over a folder";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unable to delete existing build history file: " + output);
    }
  }
  EXPECT_EQ(ReadFile(output + "/inside.txt"), "kept");
}

TEST_F(LogExportTest, OtherFormatsAreRefusedAndAFailedExportKeepsTheEarlierFile) {
  log_ = OpenLog();
  WriteExportFixtureRun(*log_);
  auto item = std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(log_->GetLatestBuildHistoryItem());
  const std::string output = Path("kept.txt");
  std::ofstream(output) << "earlier";
  // The export takes the name by reference, so it gets a copy, and the final check reads the file
  // under the original name.
  std::string name = output;
  try {
    // HTML is refused here because no page is passed along; the stop test below supplies one and
    // gets past this check.
    item->ExportBuildLog(efHTML, "", "", name, {});
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "HTML not supported at this level!");
  }
  try {
    item->ExportBuildLog(TExportFormat(7), "", "", name, {});
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Unexpected export format at this level!");
  }
  log_.reset();  // the run object now reads a closed log
  // The item outlives the log it came from, and reading through it throws. The earlier file must
  // still be there, so a failed read may not cost the old export.
  EXPECT_THROW(item->ExportBuildLog(efText, "", "", name, {}), Exception);
  EXPECT_EQ(ReadFile(output), "earlier");
}

// A level is read a piece at a time: a list of more actions than a piece holds comes out whole,
// in the order it ran, hidden actions left out in every piece.
TEST_F(LogExportTest, ALongLevelIsWrittenWholeAndInOrder) {
  log_ = OpenLog();
  const TDateTime start = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
  log_->Receiver_StartBuild("Long", start, false, "", false, "tester");
  log_->Receiver_StartActionList(kMainList, "", "Main", 1, 0, start);
  // Every third action is hidden, 833 of them, which leaves 1667 lines in the export.
  constexpr int kActions = 2500;
  for (int i = 1; i <= kActions; ++i) {
    char id[40];
    // The formatted identifier has 38 characters and a closing zero, which fits the 40 bytes.
    std::snprintf(id, sizeof id, "{0E000000-0000-0000-0000-%012d}", i);
    const std::string title = "step " + std::to_string(i);
    // All actions carry the same time, so the order of the export cannot come from the clock and
    // has to follow the order of writing.
    log_->Receiver_StartAction({.ActionID = id,
                                .OriginalActionID = id,
                                .ActionListID = kMainList,
                                .ActionName = "Step",
                                .ActionType = "TStep",
                                .MessageText = title,
                                .Instance = 1,
                                .ActionListInstance = 1,
                                .Status = bsRunning,
                                .DateTime = start,
                                .Hidden = i % 3 == 0});
    log_->Receiver_EndAction(id, kMainList, 1, 1, true, bsCompleted, start, false);
  }
  log_->Receiver_EndActionList(kMainList, 1, start, true);
  log_->Receiver_EndBuild(true, start, 25, false, "", -1);
  const std::string text = Export({"long", efText, TExportScope::Run, "", true, {}});
  std::string expected;
  for (int i = 1; i <= kActions; ++i) {
    if (i % 3 != 0) expected += "[10:00:00]    Action : step " + std::to_string(i) + " [Completed]\n";
  }
  // Comparing the whole text catches a row lost, doubled or swapped where two pieces meet. The
  // list line is indented by two blanks and its actions by four.
  EXPECT_EQ(text, "\xEF\xBB\xBF[10:00:00]  Action List : Main\n" + expected);
}

// A stop before the first row, or between rows, ends each export: the earlier file stays as it
// was and nothing else is left beside it.
TEST_F(LogExportTest, AStopEndsTheExportAndKeepsTheEarlierFile) {
  log_ = OpenLog();
  WriteExportFixtureRun(*log_);
  auto item = std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(log_->GetLatestBuildHistoryItem());
  // A folder of its own, away from the log's files, so that counting its entries shows whether a
  // half-written export was left behind.
  std::filesystem::create_directory(Path("out"));
  const std::string output = Path("out/run.export");
  std::ofstream(output) << "earlier";
  for (TExportFormat format : {efText, efXML, efHTML}) {
    // With 0 the first question already stops the export; with 4 the first four are answered no
    // and the fifth stops it, when rows are already under way.
    for (int rowsBeforeStop : {0, 4}) {
      SCOPED_TRACE(std::to_string(int(format)) + " after " + std::to_string(rowsBeforeStop));
      int asked = 0;
      TLogExportExtras extras;
      extras.StopRequested = [&] { return ++asked > rowsBeforeStop; };
      // Without a page, HTML would be refused with a different exception before the stop was asked
      // for.
      if (format == efHTML) extras.Page = TLogHtmlPage{TLogHtmlPage::TLayout::Tree, false};
      std::string name = output;
      EXPECT_THROW(item->ExportBuildLog(format, "", "", name, kEverything, extras), EExportStopped);
      // Shows that the exception came after the stop had been signalled and not from some earlier
      // failure.
      EXPECT_GT(asked, rowsBeforeStop);
      EXPECT_EQ(ReadFile(output), "earlier");
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("out")), {}), 1);
    }
  }
}

// A title and messages built to break out of their place: the XML reads them back, the text
// keeps one line per action.
TEST_F(LogExportTest, EverythingWrittenIsEscaped) {
  log_ = OpenLog();
  // Holds a quote, markup, an escape character and a line break followed by a made-up action line.
  // The first six characters take positions 0 to 5, which puts the escape character at 6.
  const std::string forged = std::string("x\"<b>&") + "\x1b" + "\r\n[00:00:00]  Action : forged [Completed]";
  const std::string id = FixtureAction(1);
  log_->Receiver_StartBuild("Escapes", 45000, false, "", false, "");
  log_->Receiver_StartActionList(kMainList, "", forged, 1, 0, 45000);
  log_->Receiver_StartAction({.ActionID = id,
                              .OriginalActionID = id,
                              .ActionListID = kMainList,
                              .ActionName = forged,
                              .ActionType = "T<>",
                              .MessageText = forged,
                              .Instance = 1,
                              .ActionListInstance = 1,
                              .Status = bsRunning,
                              .DateTime = 45000});
  // Contains the sequence that ends a CDATA section, which would cut the message short if it were
  // written there unchanged.
  log_->Receiver_LogMessage(id, 1, "end ]]> of data", TStatusTag::Information, 45000);
  log_->Receiver_LogMessage(id, 1, "<script>alert(1)</script>", TStatusTag::Information, 45000);
  log_->Receiver_StartMessageGroup(id, 1, forged, TMessageGroupType(0), TStatusTag::Information);
  log_->Receiver_EndMessageGroup(id, 1, TStatusTag::Information);
  log_->Receiver_EndAction(id, kMainList, 1, 1, true, bsCompleted, 45000, false);
  log_->Receiver_EndActionList(kMainList, 1, 45000, true);
  log_->Receiver_EndBuild(true, 45000, 25, false, "", -1);
  const TKWLogExportOptions options = kEverything;

  const std::string text = Export({"text", efText, TExportScope::Run, "", true, options});
  EXPECT_EQ(text.find("\r"), std::string::npos);
  EXPECT_EQ(text.find("\x1b"), std::string::npos);
  std::istringstream lines(text);
  std::string line;
  // Counts lines that begin like a row. The UTF-8 mark sits before the first line, so a row there
  // would not count; with the root option set, a heading comes first.
  int rowLines = 0;
  while (std::getline(lines, line)) rowLines += line.starts_with("[");
  EXPECT_EQ(rowLines, 2) << text;  // the list and the action
  // Control characters come out as visible codes, \x1B, \x0D and \x0A, so the forged row stays
  // inside the line of its title.
  EXPECT_NE(text.find("x\"<b>&\\x1B\\x0D\\x0A[00:00:00]  Action : forged"), std::string::npos) << text;

  const std::string xmlFile = Path("escaped.xml");
  Export({"xml", efXML, TExportScope::Run, "", true, options}, xmlFile);
  TXmlDocument document;
  ASSERT_TRUE(document.Load(xmlFile)) << document.ParseError().reason;
  // The script text must come back as a message's text and not as an element.
  EXPECT_TRUE(document.AsNode().SelectNodes("//script").empty());
  auto list = document.AsNode().SelectSingleNode("/kw6log/actionlist");
  ASSERT_TRUE(list);
  // The escape character is not XML; it reads back as a blank.
  std::string expected = forged;
  // The line break stays in the expected value. An XML parser turns a raw one inside an attribute
  // into blanks, so the export has to write it as character references.
  expected[6] = ' ';
  EXPECT_EQ(list.GetAttribute("name"), expected);
  auto messages = document.AsNode().SelectNodes("/kw6log/actionlist/action/message");
  // The two messages logged one after the other come out as a single element, joined by a line
  // break.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text(), "end ]]> of data\n<script>alert(1)</script>");
  auto group = document.AsNode().SelectSingleNode("/kw6log/actionlist/action/messagegroup");
  ASSERT_TRUE(group);
  // The group's title goes through the same escaping as the list's name and reads back the same.
  EXPECT_EQ(group.GetAttribute("title"), expected);
}

}  // namespace
}  // namespace quillon::testing
