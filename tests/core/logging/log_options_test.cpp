/*
 * Checks how TKWLogOptions loads from and saves to the options store, and when its setters mark it
 * as modified. The fixture points the settings folder at a temporary one and shuts the store down
 * around each test, so stored values stay within that test. Tests commit chosen keys and load
 * them, or save a filled object and load a second one from the result. The parameterized cases at
 * the end compare whole saved texts, so they pin the order of the keys as well as their values.
 */
#include "core/logging/log_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "core/options/option_round_trip.h"
#include "core/options/options_store.h"
#include "core/options/options_store_interfaces.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

// Settings files in a folder of the test's own.
class LogOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = ::getenv("QUILLON_USER_SETTINGS_DIR");
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    saved_ = old ? old : "";
    ::setenv("QUILLON_USER_SETTINGS_DIR", (folder_ / "user").c_str(), 1);
    // Comes after the variable is changed, so that the next reader or writer opens the store on
    // the temporary folder instead of reusing one opened earlier.
    ShutDownOptionsStore();
  }
  void TearDown() override {
    // The store goes down first, while the variable still names the temporary folder and folder_
    // still exists.
    ShutDownOptionsStore();
    if (saved_.empty()) {
      ::unsetenv("QUILLON_USER_SETTINGS_DIR");
    } else {
      ::setenv("QUILLON_USER_SETTINGS_DIR", saved_.c_str(), 1);
    }
  }
  // Commits what the callback writes under the options' own key, then loads through a new reader.
  // Without a callback nothing is written, so the result reflects whatever the test has already
  // put into the store, or the load defaults if that is nothing.
  std::shared_ptr<TKWLogOptions> Loaded(const std::function<void(IKWOptionsWriter&)>& stored = {}) {
    auto options = std::make_shared<TKWLogOptions>();
    if (stored) {
      auto writer = NewOptionsWriter(ktUser);
      writer->SetKey(options->GetOptionKey(), false);
      stored(*writer);
      writer->Commit();
    }
    auto reader = NewOptionsReader(ktUser);
    reader->SetKey(options->GetOptionKey(), false);
    options->LoadOptions(*reader);
    return options;
  }

  testing::TempFolder folder_;
  std::string saved_;
};

// A constructed object and one loaded from a store without its keys differ: the start time goes
// from false to true and the theme from Dark to Light. A change to one set of defaults does not
// carry over to the other.
TEST_F(LogOptionsTest, AnEmptyFileLoadsTheLoadDefaultsNotTheConstructorsOnes) {
  TKWLogOptions fresh;
  EXPECT_FALSE(fresh.GetIncludeActionStartTime());
  EXPECT_EQ(fresh.GetDefLogExportHtmlTheme(), TLogExportHtmlTheme::Dark);

  auto loaded = Loaded();
  EXPECT_TRUE(loaded->GetIncludeActionStartTime());
  EXPECT_TRUE(loaded->GetIncludeActionEndTime());
  EXPECT_TRUE(loaded->GetIncludeActionType());
  EXPECT_TRUE(loaded->GetShowMessagesError());
  EXPECT_TRUE(loaded->GetShowMessageHierarchy());
  EXPECT_EQ(loaded->GetDefExportFormat(), efHTML);
  EXPECT_EQ(loaded->GetDefLogExportHtmlStyle(), TLogExportHTMLStyle::Flat);
  EXPECT_EQ(loaded->GetDefLogExportHtmlTheme(), TLogExportHtmlTheme::Light);  // the host's default theme
  EXPECT_EQ(loaded->GetLogHistoryCount(), 25);
}

// No style is stored here, so Custom is derived from the template's name. The extra options are
// split at tabs, and quotes hold an item with a blank together: the text gives a=1 and b=two
// words, and joining them yields the same text again.
TEST_F(LogOptionsTest, AnotherTemplateMeansCustomStyleAndSavedValuesComeBack) {
  auto loaded = Loaded([](IKWOptionsWriter& w) {
    w.WriteString("DefaultHTMLExportTemplate", "/srv/mine.xsl");
    w.WriteBool("IncludeSearch", false);
    w.WriteString("IncludeOtherXMLOptions", "a=1\t\"b=two words\"");
  });
  EXPECT_EQ(loaded->GetDefLogExportHtmlStyle(), TLogExportHTMLStyle::Custom);
  EXPECT_FALSE(loaded->GetIncludeSearch());
  ASSERT_EQ(loaded->GetOtherXMLOptions().Count(), 2);
  EXPECT_EQ(loaded->GetOtherXMLOptions()[1], "b=two words");
  EXPECT_EQ(loaded->OtherXMLOptionsText(), "a=1\t\"b=two words\"");
}

TEST_F(LogOptionsTest, TheThemeFollowsTheHostUnlessStored) {
  {
    auto writer = NewOptionsWriter(ktUser);
    writer->SetKey("IDEDesignTime", false);
    writer->WriteInteger("Theme", 0);
    writer->Commit();
  }
  // The log options have no theme of their own yet, so the host's Theme of 0 decides and gives
  // Dark.
  EXPECT_EQ(Loaded()->GetDefLogExportHtmlTheme(), TLogExportHtmlTheme::Dark);
  // The host's 0 is still in the store; the options' own value of 1 wins over it and gives Light.
  auto stored = Loaded([](IKWOptionsWriter& w) { w.WriteInteger("DefExportHtmlTheme", 1); });
  EXPECT_EQ(stored->GetDefLogExportHtmlTheme(), TLogExportHtmlTheme::Light);
}

// The three loads share one store and one key, so each write replaces the template left by the one
// before. The standard name is matched without regard to case, and an empty name counts as the
// standard template.
TEST_F(LogOptionsTest, ATemplateOfOurOwnLoadsAsCustomTheStandardOneInAnyCaseAsFlat) {
  EXPECT_EQ(Loaded([](IKWOptionsWriter& w) { w.WriteString("DefaultHTMLExportTemplate", "Mine.xsl"); })
                ->GetDefLogExportHtmlStyle(),
            TLogExportHTMLStyle::Custom);
  EXPECT_EQ(Loaded([](IKWOptionsWriter& w) { w.WriteString("DefaultHTMLExportTemplate", "convertlogtohtml.XSL"); })
                ->GetDefLogExportHtmlStyle(),
            TLogExportHTMLStyle::Flat);
  EXPECT_EQ(Loaded([](IKWOptionsWriter& w) { w.WriteString("DefaultHTMLExportTemplate", ""); })
                ->GetDefLogExportHtmlStyle(),
            TLogExportHTMLStyle::Flat);
}

// Tab and quote are also the marks of the stored list, so a tab inside an item must not split it
// and a quote inside must not end it. Four lines go in and the same four must come out.
TEST_F(LogOptionsTest, ExtraParametersWithBlanksQuotesAndTabsSurviveSaveAndLoad) {
  TKWLogOptions options;
  TStringList lines;
  lines.Add("Title=two words");
  lines.Add("Quote=say \"hi\"");
  lines.Add("Tab=a\tb");
  lines.Add("Plain=1");
  options.SetOtherXMLOptions(lines);
  options.SetIncludeSearch(false);
  {
    auto writer = NewOptionsWriter(ktUser);
    writer->SetKey(options.GetOptionKey(), false);
    options.SaveOptions(*writer);
    writer->Commit();
  }
  // Drops the open store, so that the load below has to rely on what Commit wrote and not on
  // values still held in memory.
  ShutDownOptionsStore();
  auto loaded = Loaded();
  ASSERT_EQ(loaded->GetOtherXMLOptions().Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded->GetOtherXMLOptions()[i], lines[i]);
  EXPECT_FALSE(loaded->GetIncludeSearch());
}

// The switch for one run changes what GetLiveLogging returns but leaves the object unmodified. An
// ordinary setter marks it only when the value differs: setting the summary to true, its initial
// value, changes nothing, while false does.
TEST_F(LogOptionsTest, SettersMarkChangesExceptTheOneRunSwitch) {
  TKWLogOptions options;
  options.SetLiveLoggingForThisRun(true);
  EXPECT_TRUE(options.GetLiveLogging());
  EXPECT_FALSE(options.IsModified());
  options.SetIncludeSummary(true);  // unchanged
  EXPECT_FALSE(options.IsModified());
  options.SetIncludeSummary(false);
  EXPECT_TRUE(options.IsModified());
}

class LogOptionsRoundTrip : public testing::OptionRoundTripTest {};

// savedAfterLoading loads the stored text into a new object and returns the text it saves. The
// strings are compared whole, so a key that is added, renamed or moved needs the expected texts
// below changed too.
TEST_P(LogOptionsRoundTrip, KeysOrderAndValuesHold) {
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

// Every value here differs from the one in the Defaults case, so a key that is not read or not
// written shows up. The text serves as both input and expected output. Its style of 1 survives
// beside a template of one's own: a stored style wins over the one derived from the template.
constexpr const char* kLogOptionsChanged =
    "ConfirmClearLogFile=0\r\nConfirmDeleteRunLog=0\r\nIncludeActionOutput=0\r\nOnlyIncludeErrorAction=1\r\n"
    "LogHistoryCount=7\r\nDefExportFormat=0\r\nDefExportHtmlTheme=0\r\nDefExportHtmlStyle=1\r\n"
    "DefaultHTMLExportTemplate=/srv/mine.xsl\r\nIncludeActionRunTime=0\r\nIncludeActionStartTime=0\r\n"
    "IncludeActionEndTime=0\r\nIncludeActionType=0\r\nIncludeSummary=0\r\nIncludeHeading=0\r\n"
    "IncludeLineNumbers=0\r\nIncludeSearch=0\r\nIncludeOtherXMLOptions=a=1\t\"b=two words\"\r\nAutoCollapse=0\r\n"
    "LiveLogging=1\r\nShowMessagesError=0\r\nShowMessagesInfo=0\r\nShowMessagesSuccess=0\r\n"
    "ShowMessagesWarning=0\r\nShowMessageHierarchy=0\r\nShowHiddenActions=1\r\nSwitchToLiveLoggingTabIfEnabled=0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Classes, LogOptionsRoundTrip,
    ::testing::Values(
        testing::OptionRoundTripCase{
            "Defaults", &testing::OptionRoundTripTest::SavedAfterLoading<TKWLogOptions>, "",
            "ConfirmClearLogFile=1\r\nConfirmDeleteRunLog=1\r\nIncludeActionOutput=1\r\nOnlyIncludeErrorAction=0\r\n"
            "LogHistoryCount=25\r\nDefExportFormat=1\r\nDefExportHtmlTheme=1\r\nDefExportHtmlStyle=0\r\n"
            "DefaultHTMLExportTemplate=ConvertLogToHTML.xsl\r\nIncludeActionRunTime=1\r\nIncludeActionStartTime=1\r\n"
            "IncludeActionEndTime=1\r\nIncludeActionType=1\r\nIncludeSummary=1\r\nIncludeHeading=1\r\n"
            "IncludeLineNumbers=1\r\nIncludeSearch=1\r\nIncludeOtherXMLOptions=\r\nAutoCollapse=1\r\n"
            "LiveLogging=0\r\nShowMessagesError=1\r\nShowMessagesInfo=1\r\nShowMessagesSuccess=1\r\n"
            "ShowMessagesWarning=1\r\nShowMessageHierarchy=1\r\nShowHiddenActions=0\r\n"
            "SwitchToLiveLoggingTabIfEnabled=1\r\n"},
        testing::OptionRoundTripCase{"EveryKeyChanged", &testing::OptionRoundTripTest::SavedAfterLoading<TKWLogOptions>,
                                     kLogOptionsChanged, kLogOptionsChanged},
        // Numbers out of range fall back; a template of one's own makes the style custom.
        testing::OptionRoundTripCase{
            "OutOfRange", &testing::OptionRoundTripTest::SavedAfterLoading<TKWLogOptions>,
            "DefExportFormat=9\r\nDefExportHtmlTheme=-1\r\nDefaultHTMLExportTemplate=Mine.xsl\r\n",
            "ConfirmClearLogFile=1\r\nConfirmDeleteRunLog=1\r\nIncludeActionOutput=1\r\nOnlyIncludeErrorAction=0\r\n"
            "LogHistoryCount=25\r\nDefExportFormat=1\r\nDefExportHtmlTheme=1\r\nDefExportHtmlStyle=2\r\n"
            "DefaultHTMLExportTemplate=Mine.xsl\r\nIncludeActionRunTime=1\r\nIncludeActionStartTime=1\r\n"
            "IncludeActionEndTime=1\r\nIncludeActionType=1\r\nIncludeSummary=1\r\nIncludeHeading=1\r\n"
            "IncludeLineNumbers=1\r\nIncludeSearch=1\r\nIncludeOtherXMLOptions=\r\nAutoCollapse=1\r\n"
            "LiveLogging=0\r\nShowMessagesError=1\r\nShowMessagesInfo=1\r\nShowMessagesSuccess=1\r\n"
            "ShowMessagesWarning=1\r\nShowMessageHierarchy=1\r\nShowHiddenActions=0\r\n"
            "SwitchToLiveLoggingTabIfEnabled=1\r\n"}),
    testing::RoundTripName);

}  // namespace
}  // namespace quillon
