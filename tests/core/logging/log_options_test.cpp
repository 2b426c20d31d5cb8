#include "core/logging/log_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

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
    saved_ = old ? old : "";
    ::setenv("QUILLON_USER_SETTINGS_DIR", (folder_ / "user").c_str(), 1);
    ShutDownOptionsStore();
  }
  void TearDown() override {
    ShutDownOptionsStore();
    if (saved_.empty()) {
      ::unsetenv("QUILLON_USER_SETTINGS_DIR");
    } else {
      ::setenv("QUILLON_USER_SETTINGS_DIR", saved_.c_str(), 1);
    }
  }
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
  EXPECT_EQ(Loaded()->GetDefLogExportHtmlTheme(), TLogExportHtmlTheme::Dark);
  auto stored = Loaded([](IKWOptionsWriter& w) { w.WriteInteger("DefExportHtmlTheme", 1); });
  EXPECT_EQ(stored->GetDefLogExportHtmlTheme(), TLogExportHtmlTheme::Light);
}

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
  ShutDownOptionsStore();
  auto loaded = Loaded();
  ASSERT_EQ(loaded->GetOtherXMLOptions().Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded->GetOtherXMLOptions()[i], lines[i]);
  EXPECT_FALSE(loaded->GetIncludeSearch());
}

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

}  // namespace
}  // namespace quillon
