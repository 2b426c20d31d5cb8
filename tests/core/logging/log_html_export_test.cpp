// The pages written straight from the log against the shipped style sheets run over the XML
// export of the same rows: byte for byte, for each sheet, runs and fragments of every shape,
// and the options and themes that change the page.
#include "core/logging/log_html_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/logging/export_fixture.h"
#include "core/logging/file_text.h"
#include "core/logging/log_db_fixture.h"
#include "core/logging/log_transformer.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

std::string ShippedSheet(TLogHtmlPage::TLayout layout) {
  return FixturesDir() + "/../../apps/quillon/Stylesheets/" +
         (layout == TLogHtmlPage::TLayout::Tree ? "ConvertLogToHTMLTree.xsl" : "ConvertLogToHTML.xsl");
}

constexpr const char* kOneList = "{0E000000-0000-0000-0000-0000000000B1}";
constexpr const char* kEmptyList = "{0E000000-0000-0000-0000-0000000000B2}";

// "{0E000000-0000-0000-0000-0000000000Dn}" for action n of the runs below.
std::string Action(int n) { return "{0E000000-0000-0000-0000-0000000000D" + std::to_string(n) + "}"; }

void Start(TKWLogArchiveDBImpl& log, int n, const char* list, const std::string& parent, const std::string& title,
           TDateTime at, bool hidden = false) {
  const std::string id = Action(n);
  log.Receiver_StartAction({.ActionID = id,
                            .OriginalActionID = id,
                            .ParentActionID = parent,
                            .ActionListID = list,
                            .ActionName = "Name <" + std::to_string(n) + ">",
                            .ActionType = "TType&" + std::to_string(n),
                            .MessageText = title,
                            .Instance = 1,
                            .ParentInstance = parent.empty() ? 0 : 1,
                            .ActionListInstance = 1,
                            .Status = bsRunning,
                            .DateTime = at,
                            .Hidden = hidden});
}

void End(TKWLogArchiveDBImpl& log, int n, const char* list, TKWActionStatus status, TDateTime at) {
  log.Receiver_EndAction(Action(n), list, 1, 1, status != bsError, status, at, false);
}

// Texts a page must escape or that its XML form alters: markup characters, quotes, text beyond
// ASCII, control characters, line breaks of every kind, the end of a CDATA section, bytes that
// are no UTF-8; messages of one tag in a row, groups nested, empty, left open or closed twice.
void WriteEscapesRun(TKWLogArchiveDBImpl& log) {
  const TDateTime start = EncodeDateTime(2024, 6, 2, 23, 59, 58, 0);
  auto at = [&](int second) { return start + second / 86400.0; };
  const std::string odd = "a<b>&c \"q\" 'a' caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x01\x1b\x7f \xC2\x85 \xFF tab\t line\r\nbreak\rend";
  log.Receiver_StartBuild("Escapes <&> \"run\"", start, false, "", false, "tester");
  log.Receiver_StartActionList(kOneList, "", "List & <one>", 1, 0, at(0));
  Start(log, 1, kOneList, "", odd, at(1));
  log.Receiver_LogMessage(Action(1), 1, "first\r\nsecond\rthird\nend ]]> <script>", TStatusTag::Information, at(1));
  log.Receiver_LogMessage(Action(1), 1, odd, TStatusTag::Information, at(1));
  log.Receiver_LogMessage(Action(1), 1, "", TStatusTag::Warning, at(1));
  log.Receiver_StartMessageGroup(Action(1), 1, "", TMessageGroupType(0), TStatusTag::Information);
  log.Receiver_EndMessageGroup(Action(1), 1, TStatusTag::Information);
  log.Receiver_StartMessageGroup(Action(1), 1, "outer <g>", TMessageGroupType(1), TStatusTag::Information);
  log.Receiver_LogMessage(Action(1), 1, "in outer", TStatusTag::Debug, at(1));
  log.Receiver_StartMessageGroup(Action(1), 1, odd, TMessageGroupType(0), TStatusTag::Error);
  log.Receiver_LogMessage(Action(1), 1, "deep one", TStatusTag::Error, at(1));
  log.Receiver_LogMessage(Action(1), 1, "deep two", TStatusTag::Error, at(1));
  log.Receiver_EndMessageGroup(Action(1), 1, TStatusTag::Error);
  log.Receiver_EndMessageGroup(Action(1), 1, TStatusTag::Information);
  log.Receiver_EndMessageGroup(Action(1), 1, TStatusTag::Information);
  log.Receiver_LogMessage(Action(1), 1, "   ", TStatusTag::Success, at(1));
  log.Receiver_StartMessageGroup(Action(1), 1, "left open", TMessageGroupType(0), TStatusTag::Information);
  log.Receiver_LogMessage(Action(1), 1, "inside", TStatusTag::Information, at(1));
  End(log, 1, kOneList, bsErrorIgnored, at(3));
  Start(log, 2, kOneList, "", "", at(3));
  Start(log, 3, kOneList, Action(2), "only child", at(3));
  log.Receiver_LogMessage(Action(3), 1, "one message", TStatusTag::Information, at(3));
  End(log, 3, kOneList, bsSkipped, at(4));
  log.Receiver_ActionChildrenDone(kOneList, 1, Action(2), 1, false);
  End(log, 2, kOneList, bsCompleted, at(90000));
  log.Receiver_EndActionList(kOneList, 1, at(90001), true);
  log.Receiver_StartActionList(kEmptyList, "", "", 1, 0, at(90002));
  log.Receiver_EndActionList(kEmptyList, 1, at(90002), true);
  log.Receiver_EndBuild(true, at(90003), 25, false, "", -1);
}

// One list, one action, failed: every list of one element.
void WriteOneFailureRun(TKWLogArchiveDBImpl& log) {
  const TDateTime start = EncodeDateTime(2024, 7, 3, 8, 0, 0, 0);
  log.Receiver_StartBuild("One failure", start, false, "", false, "tester");
  log.Receiver_StartActionList(kOneList, "", "Alone", 1, 0, start);
  Start(log, 4, kOneList, "", "Fails", start);
  log.Receiver_LogMessage(Action(4), 1, "the reason", TStatusTag::Error, start);
  End(log, 4, kOneList, bsError, start);
  log.Receiver_EndActionList(kOneList, 1, start, false);
  log.Receiver_EndBuild(false, start, 25, false, Action(4), 1);
}

void WriteEmptyRun(TKWLogArchiveDBImpl& log) {
  const TDateTime start = EncodeDateTime(2024, 8, 4, 12, 0, 0, 0);
  log.Receiver_StartBuild("", start, false, "", false, "tester");
  log.Receiver_EndBuild(true, start, 25, false, "", -1);
}

enum TRunName { rnFixture, rnEscapes, rnOneFailure, rnEmpty };

struct THtmlCase {
  std::string Name;
  TRunName Run = rnFixture;
  TLogHtmlPage::TLayout Layout = TLogHtmlPage::TLayout::Flat;
  TLogExportHtmlTheme Theme = TLogExportHtmlTheme::Unset;
  TExportScope Scope = TExportScope::Run;
  std::string ID;
  bool Recurse = true;
  TKWLogExportOptions Options;
};

// Every option the sheets read, and the two the XML export alone reads.
const std::pair<const char*, TKWLogExportOption> kFlags[] = {
    {"errors", eoErrorActionsOnly},   {"output", eoIncludeActionOutput},  {"runtime", eoIncludeActionRunTime},
    {"start", eoIncludeActionStartTime}, {"end", eoIncludeActionEndTime}, {"type", eoIncludeActionType},
    {"heading", eoIncludeHeading},    {"summary", eoIncludeSummary},      {"numbers", eoIncludeLineNumbers},
    {"search", eoIncludeSearch},      {"hidden", eoIncludeHiddedActions}, {"root", eoIncludeXMLRoot},
};

std::vector<THtmlCase> Cases() {
  TKWLogExportOptions all;
  for (const auto& [name, flag] : kFlags) all.Include(flag);
  // Everything; the root alone; each option taken from everything and added to the root alone.
  std::vector<std::pair<std::string, TKWLogExportOptions>> optionSets = {{"all", all}, {"bare", {eoIncludeXMLRoot}}};
  for (const auto& [name, flag] : kFlags) {
    TKWLogExportOptions without = all;
    without.Exclude(flag);
    optionSets.emplace_back(std::string("no_") + name, without);
    if (flag == eoIncludeXMLRoot) continue;
    TKWLogExportOptions with{eoIncludeXMLRoot};
    with.Include(flag);
    optionSets.emplace_back(std::string("only_") + name, with);
  }
  const std::pair<const char*, TRunName> runs[] = {
      {"fixture", rnFixture}, {"escapes", rnEscapes}, {"onefailure", rnOneFailure}, {"empty", rnEmpty}};
  const TLogExportHtmlTheme themes[] = {TLogExportHtmlTheme::Unset, TLogExportHtmlTheme::Dark,
                                        TLogExportHtmlTheme::Light};
  std::vector<THtmlCase> cases;
  int turn = 0;
  for (const auto layout : {TLogHtmlPage::TLayout::Flat, TLogHtmlPage::TLayout::Tree}) {
    const std::string sheet = layout == TLogHtmlPage::TLayout::Tree ? "tree" : "flat";
    for (const auto& [runName, run] : runs) {
      for (const auto& [optionName, options] : optionSets) {
        // A run without the root has several top elements, which no XML reader takes.
        if (!options.Contains(eoIncludeXMLRoot)) continue;
        THtmlCase c;
        c.Name = sheet + "_" + runName + "_" + optionName;
        c.Run = run;
        c.Layout = layout;
        c.Theme = themes[turn++ % 3];
        c.Options = options;
        cases.push_back(c);
      }
    }
    // Fragments of the fixture run: a list (with its parent's level, as the XML form holds it),
    // an action with its children, the same alone, and a single action without the root.
    for (const auto& [optionName, options] : optionSets) {
      if (optionName != "all" && optionName != "bare" && optionName != "no_errors" && optionName != "no_hidden" &&
          optionName != "only_errors") {
        continue;
      }
      THtmlCase c;
      c.Layout = layout;
      c.Options = options;
      c.Scope = TExportScope::ActionList;
      c.ID = kSecondList;
      c.Name = sheet + "_list_" + optionName;
      cases.push_back(c);
      c.Scope = TExportScope::Action;
      c.ID = FixtureAction(2);
      c.Name = sheet + "_action_recursive_" + optionName;
      cases.push_back(c);
      c.Recurse = false;
      c.Name = sheet + "_action_alone_" + optionName;
      cases.push_back(c);
    }
    THtmlCase rootless;
    rootless.Layout = layout;
    rootless.Scope = TExportScope::Action;
    rootless.ID = FixtureAction(5);
    rootless.Recurse = false;
    rootless.Options = all;
    rootless.Options.Exclude(eoIncludeXMLRoot);
    rootless.Options.Exclude(eoErrorActionsOnly);
    rootless.Name = sheet + "_action_without_root";
    cases.push_back(rootless);
  }
  return cases;
}

class HtmlExportTest : public ::testing::TestWithParam<THtmlCase> {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-html-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = new std::string(pattern);
    log_ = new std::unique_ptr<TKWLogArchiveDBImpl>(std::make_unique<TKWLogArchiveDBImpl>(
        *folder_ + "/Runs.log5", false, nullptr, [] { return std::chrono::steady_clock::time_point{}; }));
    TKWLogArchiveDBImpl& log = **log_;
    WriteExportFixtureRun(log);
    runIDs_[rnFixture] = log.GetLatestBuildHistoryItem()->GetBuildID();
    WriteEscapesRun(log);
    runIDs_[rnEscapes] = log.GetLatestBuildHistoryItem()->GetBuildID();
    WriteOneFailureRun(log);
    runIDs_[rnOneFailure] = log.GetLatestBuildHistoryItem()->GetBuildID();
    WriteEmptyRun(log);
    runIDs_[rnEmpty] = log.GetLatestBuildHistoryItem()->GetBuildID();
  }

  static void TearDownTestSuite() {
    delete log_;
    log_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(*folder_, ignored);
    delete folder_;
    folder_ = nullptr;
  }

  // The case exported in format to output; page only for HTML.
  static void Export(const THtmlCase& c, TExportFormat format, std::string output, const TLogExportExtras& extras) {
    auto run = (*log_)->GetBuildLogByBuildID(runIDs_[c.Run]);
    ASSERT_TRUE(run);
    const char* project = "/projects/<Fixture> & \"co\".tqp5";
    switch (c.Scope) {
      case TExportScope::Run:
        ASSERT_TRUE(run->ExportBuildLog(format, "", project, output, c.Options, extras));
        break;
      case TExportScope::ActionList:
        ASSERT_TRUE(run->ExportBuildLogTarget(format, "", project, c.ID, output, c.Options, extras));
        break;
      case TExportScope::Action:
        ASSERT_TRUE(run->ExportBuildLogAction(format, "", project, c.ID, c.Recurse, output, c.Options, extras));
        break;
    }
  }

  static std::string* folder_;
  static std::unique_ptr<TKWLogArchiveDBImpl>* log_;
  static std::string runIDs_[4];
};

std::string* HtmlExportTest::folder_ = nullptr;
std::unique_ptr<TKWLogArchiveDBImpl>* HtmlExportTest::log_ = nullptr;
std::string HtmlExportTest::runIDs_[4];

TEST_P(HtmlExportTest, WritesWhatTheShippedSheetMakesOfTheXmlExport) {
  const THtmlCase& c = GetParam();
  const std::string xml = *folder_ + "/" + c.Name + ".xml";
  const std::string transformed = *folder_ + "/" + c.Name + ".xslt.html";
  const std::string written = *folder_ + "/" + c.Name + ".html";
  // The sheet compared against is the one the export writes the page of.
  ASSERT_EQ(TKWLogTransformer::ShippedSheetLayout(ShippedSheet(c.Layout)), c.Layout);
  Export(c, efXML, xml, {});
  TKWLogTransformer transformer(nullptr);
  ASSERT_TRUE(transformer.Transform(nullptr, transformed, ShippedSheet(c.Layout), {}, c.Options, c.Theme,
                                    TLogExportHTMLStyle::Custom, efHTML, xml));
  TLogExportExtras extras;
  extras.Page = TLogHtmlPage{c.Layout, c.Theme == TLogExportHtmlTheme::Dark};
  Export(c, efHTML, written, extras);
  const std::string expected = ReadFile(transformed);
  const std::string page = ReadFile(written);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(page, expected);
  if (page != expected) {
    std::size_t at = 0;
    while (at < page.size() && at < expected.size() && page[at] == expected[at]) ++at;
    ADD_FAILURE() << "first difference at byte " << at << ":\nwritten: "
                  << page.substr(at > 80 ? at - 80 : 0, 200) << "\nsheet:   "
                  << expected.substr(at > 80 ? at - 80 : 0, 200);
  }
}

INSTANTIATE_TEST_SUITE_P(EverySheetRunAndOption, HtmlExportTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<THtmlCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace quillon::testing
