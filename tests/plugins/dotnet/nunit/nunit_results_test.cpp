// The NUnit result readers: the real 2.6 file and hand-written 3.0 files after the published
// format, the clock laid out over executed tests only, start times, unreadable files and numbers.
#include "plugins/dotnet/nunit/nunit_results.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>

#include "core/base/datetime.h"
#include "core/utils/temp_folder.h"
#include "test_paths.h"

namespace quillon {
namespace {

std::string ResultFixture(const std::string& name) { return quillon::testing::FixturesDir() + "/dotnet/nunit/" + name; }
constexpr double kMillisecond = 1.0 / 86400000.0;

class NUnitResultsTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = folder_.Path() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  testing::TempFolder folder_;
};

TEST_F(NUnitResultsTest, TheRealVersion26FileGivesThreeRecordsInDocumentOrder) {
  const TDateTime start = EncodeDateTime(2020, 1, 2, 3, 4, 5, 0);
  const auto results =
      TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version26, ResultFixture("result_26.xml"), start);
  ASSERT_EQ(results.size(), 3u);
  const TKWUnitTestResult& fails = results[0];
  EXPECT_EQ(fails.Name, "Sample.Checks.Fails");
  EXPECT_TRUE(fails.Executed);
  EXPECT_FALSE(fails.Result);
  EXPECT_EQ(fails.Time, 55);
  EXPECT_EQ(fails.Message.substr(0, 12), "sum is wrong");  // trimmed
  EXPECT_EQ(fails.Message.back(), '2');
  EXPECT_EQ(fails.StackTrace.substr(0, 23), "at Sample.Checks.Fails ");
  EXPECT_DOUBLE_EQ(fails.StartTime, start);
  const TKWUnitTestResult& passes = results[1];
  EXPECT_TRUE(passes.Result);
  EXPECT_EQ(passes.Time, 1);
  EXPECT_NEAR(passes.StartTime, fails.EndTime, kMillisecond / 10);
  EXPECT_NEAR(passes.StartTime, start + 55 * kMillisecond, kMillisecond / 10);
  const TKWUnitTestResult& ignored = results[2];
  EXPECT_EQ(ignored.Name, "Sample.Checks.Skipped");
  EXPECT_FALSE(ignored.Executed);
  EXPECT_FALSE(ignored.Result);
  EXPECT_EQ(ignored.Time, 0);
  EXPECT_TRUE(ignored.Message.empty());
  EXPECT_EQ(ignored.StartTime, 0);
  EXPECT_EQ(ignored.EndTime, 0);
}

TEST_F(NUnitResultsTest, TheVersion26RootGivesTheStartWhenTheCallerGivesNone) {
  const auto results = TNUnitUtils::LoadNUnitResultsFile(ResultFixture("result_26.xml"));
  ASSERT_EQ(results.size(), 3u);
  int year = 0, month = 0, day = 0;
  DecodeDate(results[0].StartTime, year, month, day);
  EXPECT_EQ(year, 2026);  // the date the file was made on, not today's clock by chance
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 16);
}

TEST_F(NUnitResultsTest, Version30ReadsRunStatesResultsDurationsAndNestedSuites) {
  const TDateTime start = EncodeDateTime(2020, 1, 2, 3, 4, 5, 0);
  const auto results =
      TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version30, ResultFixture("result_30.xml"), start);
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].Name, "Passes");
  EXPECT_TRUE(results[0].Result);
  EXPECT_EQ(results[0].Time, 1250);
  EXPECT_FALSE(results[1].Executed);  // "Ignored"
  EXPECT_EQ(results[1].Name, "Ignored");
  // The clock does not advance over the test that was not run.
  EXPECT_NEAR(results[2].StartTime, start + 1250 * kMillisecond, kMillisecond / 10);
  EXPECT_FALSE(results[2].Result);
  EXPECT_EQ(results[2].Message, "sum is wrong");
  EXPECT_EQ(results[2].StackTrace, "at Sample.Checks.Fails () in /src/Checks.cs:line 12");
  EXPECT_EQ(results[2].Time, 500);
  EXPECT_EQ(results[3].Name, "Cases(1)");  // two suites deeper
  EXPECT_TRUE(results[3].Executed);
  EXPECT_EQ(results[3].Time, 0);  // "x"
  EXPECT_TRUE(results[4].Executed);
  EXPECT_FALSE(results[4].Result);  // "Skipped" on a runnable test
  EXPECT_TRUE(results[4].Message.empty());
  EXPECT_EQ(results[4].Time, 0);  // 0.5 ms: the half goes to the even neighbour
}

TEST_F(NUnitResultsTest, AVersion30StartEndingInZIsReadAsUtc) {
  const auto results = TNUnitUtils::LoadNUnitResultsFile(ResultFixture("result_30.xml"));
  ASSERT_EQ(results.size(), 5u);
  const TDateTime utc = EncodeDateTime(2017, 6, 2, 10, 21, 33, 0);
  EXPECT_NEAR(results[0].StartTime, UnixToDateTime(DateTimeToUnix(utc, true), false), kMillisecond / 10);
}

TEST_F(NUnitResultsTest, MissingOrMalformedFilesGiveNoResults) {
  EXPECT_TRUE(TNUnitUtils::LoadNUnitResultsFile(folder_.Path() + "/none.xml").empty());
  const std::string broken = File("broken.xml", "<test-run><test-case name='a'");
  EXPECT_TRUE(TNUnitUtils::LoadNUnitResultsFile(broken).empty());
  EXPECT_TRUE(TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version30, broken, 1).empty());
  EXPECT_TRUE(
      TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version26, File("text.xml", "not xml at all"), 1).empty());
}

TEST_F(NUnitResultsTest, AForeignRootIsRefusedWithItsMessage) {
  const std::string path = File("other.xml", "<assemblies><test-case name='a'/></assemblies>");
  try {
    TNUnitUtils::LoadNUnitResultsFile(path);
    FAIL() << "no exception";
  } catch (const ENUnitError& e) {
    EXPECT_STREQ(e.what(),
                 "The root node in the NUnit file is not either \"test-result\" or \"test-run\" for NUnit version 2.6 "
                 "or 3.0 respectively.");
  }
  EXPECT_THROW(TNUnitUtils::LoadNUnitResultsFile(static_cast<TNUnitVersion>(7), path, 1), ENUnitError);
}

TEST_F(NUnitResultsTest, AVersion26BooleanThatIsNoneRaises) {
  const std::string path = File("bad.xml",
                                "<test-results date='2020-01-01' time='10:00:00'><test-case name='a' executed='maybe'/>"
                                "</test-results>");
  EXPECT_THROW(TNUnitUtils::LoadNUnitResultsFile(path), EConvertError);
  const std::string numeric = File("num.xml",
                                   "<test-results><test-case name='a' executed='1' success='0' time='2'/>"
                                   "</test-results>");
  const auto results = TNUnitUtils::LoadNUnitResultsFile(numeric);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].Executed);
  EXPECT_FALSE(results[0].Result);
  EXPECT_EQ(results[0].Time, 2000);
}

TEST_F(NUnitResultsTest, ADateWithoutATimeStartsAtTheCurrentTime) {
  const std::string path = File("date.xml",
                                "<test-results date='2001-01-01'><test-case name='a' executed='True' "
                                "success='True' time='0'/></test-results>");
  const TDateTime before = Now();
  const auto results = TNUnitUtils::LoadNUnitResultsFile(path);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_GE(results[0].StartTime, before - kMillisecond);
}

TEST_F(NUnitResultsTest, ACommaDecimalLocaleLeavesTheTimesUnchanged) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  const auto results = TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version30, ResultFixture("result_30.xml"), 1);
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].Time, 1250);
}

struct SecondsCase {
  const char* text;
  int64_t milliseconds;
};

class SecondsTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsTest, ReadAsWholeMilliseconds) {
  EXPECT_EQ(nunit_results::SecondsToMilliseconds(GetParam().text), GetParam().milliseconds);
}

INSTANTIATE_TEST_SUITE_P(Texts, SecondsTest,
                         ::testing::Values(SecondsCase{"1.25", 1250}, SecondsCase{"0.0015", 2},
                                           SecondsCase{"0.0025", 2}, SecondsCase{"3", 3000}, SecondsCase{"", 0},
                                           SecondsCase{"x", 0}, SecondsCase{"1,5", 0}, SecondsCase{"-1", 0},
                                           SecondsCase{"nan", 0}, SecondsCase{"1e300", 0}, SecondsCase{" 1", 0}));

struct StartCase {
  const char* text;
  bool read;
};

class RunStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(RunStartTest, ReadsOnlyWholeStamps) {
  TDateTime value = 0;
  EXPECT_EQ(nunit_results::ParseRunStart(GetParam().text, value), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Texts, RunStartTest,
                         ::testing::Values(StartCase{"2017-06-02 10:21:33", true},
                                           StartCase{"2017/06/02 10:21:33", true},
                                           StartCase{"2017-06-02T10:21:33.9431240Z", true},
                                           StartCase{"2017-06-02 10:21:33Z", true},
                                           StartCase{"2017-13-02 10:21:33", false}, StartCase{"2017-06-02", false},
                                           StartCase{"2017-06-02 10:21:33 extra", false}, StartCase{"", false},
                                           StartCase{"2017-06-02 10:21:3", false}));

}  // namespace
}  // namespace quillon
