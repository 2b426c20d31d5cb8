/*
 * Checks the options object that holds the CLR host's settings at three stages: as constructed, as
 * loaded after registration, and as saved and read back. The settings live in the fixture's
 * machine file, which a test writes or leaves absent before the first read. GetUseCustomAppDomain
 * is also tested with no registration at all, as it answers from the file. The round-trip cases at
 * the end pin the exact text written, key order included.
 */
#include "core/dotnet/clr_options.h"

#include <gtest/gtest.h>

#include "core/options/option_round_trip.h"
#include "core/options/options_fixture.h"

namespace quillon {
namespace {

class CLROptionsTest : public testing::OptionsFixture {};

struct CustomDomainCase {
  const char* name;
  const char* file;  // the machine settings file, or null for none
  bool expected;
};

class UseCustomAppDomainTest : public CLROptionsTest, public ::testing::WithParamInterface<CustomDomainCase> {};

TEST_P(UseCustomAppDomainTest, ReadsTheMachineFileDirectly) {
  if (GetParam().file) WriteMachineFile(GetParam().file);
  EXPECT_EQ(clr_options::GetUseCustomAppDomain(), GetParam().expected);
}

// Among these texts only a number equal to zero turns the domain off: 0 and 0x0 give false. An
// absent file or section, the unreadable abc and 0X1f (31) all give true.
INSTANTIATE_TEST_SUITE_P(
    Values, UseCustomAppDomainTest,
    ::testing::Values(CustomDomainCase{"NoFile", nullptr, true},
                      CustomDomainCase{"NoSection", "[Other]\nUseCustomAppDomain=0\n", true},
                      CustomDomainCase{"NotANumber", "[CLRHOST]\nUseCustomAppDomain=abc\n", true},
                      CustomDomainCase{"UpperHex", "[CLRHOST]\nUseCustomAppDomain=0X1f\n", true},
                      CustomDomainCase{"HexZero", "[CLRHOST]\nUseCustomAppDomain=0x0\n", false},
                      CustomDomainCase{"Zero", "[CLRHOST]\nUseCustomAppDomain=0\n", false},
                      CustomDomainCase{"One", "[clrhost]\nUseCustomAppDomain=1\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CLROptionsTest, ANewObjectDiffersFromALoadedOne) {
  TKWCLROptions fresh;
  // The constructed object holds 4.0, while loading without a stored value gives v4.0, so the two
  // defaults are not the same text.
  EXPECT_EQ(fresh.GetHostedFrameworkVersion(), "4.0");
  EXPECT_TRUE(fresh.GetUseCustomAppDomain());
  EXPECT_FALSE(fresh.GetUnloadOnBuildEnd());
  EXPECT_EQ(fresh.GetOptionType(), ktMachine);
  EXPECT_EQ(fresh.GetOptionKey(), "CLRHOST");
  EXPECT_EQ(fresh.GetOptionsName(), ".NET Framework Version");
  EXPECT_EQ(fresh.GetOptionsCategory(), "Tessera");
  EXPECT_EQ(fresh.GetImplementation(), &fresh);

  // No options object exists until Register has run, so callers must allow for an empty pointer.
  EXPECT_FALSE(clr_options::CLROptions());
  clr_options::Register();
  auto loaded = clr_options::CLROptions();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetHostedFrameworkVersion(), "v4.0");
  EXPECT_TRUE(loaded->GetUseCustomAppDomain());
  EXPECT_FALSE(loaded->GetUnloadOnBuildEnd());
  // This answers 4.0 where the loaded object holds v4.0, so the two texts must not be compared
  // directly.
  EXPECT_EQ(clr_options::GetHostedVersion(), "4.0");
}

TEST_F(CLROptionsTest, OnlyAChangedValueMarksTheObject) {
  TKWCLROptions options;
  options.SetHostedFrameworkVersion("4.0");
  options.SetUseCustomAppDomain(true);
  options.SetUnloadOnBuildEnd(false);
  EXPECT_FALSE(options.IsModified());
  // One trailing space is enough to count as a change: the setter compares the text without
  // trimming it.
  options.SetHostedFrameworkVersion("4.0 ");
  EXPECT_TRUE(options.IsModified());
  // A second object is needed, as the first is already marked and could not show that an equal
  // value leaves the mark alone.
  TKWCLROptions other;
  other.SetHostedFrameworkVersion("4.0");
  EXPECT_FALSE(other.IsModified());
  other.SetHostedFrameworkVersion("V4.0");
  EXPECT_TRUE(other.IsModified());
  TKWCLROptions third;
  third.SetUnloadOnBuildEnd(true);
  EXPECT_TRUE(third.IsModified());
}

TEST_F(CLROptionsTest, SavedValuesComeBackInANewProcess) {
  clr_options::Register();
  auto options = clr_options::CLROptions();
  ASSERT_TRUE(options);
  options->SetHostedFrameworkVersion("v2.0");
  options->SetUseCustomAppDomain(false);
  options->SetUnloadOnBuildEnd(true);
  OptionsList()->SaveAll(true, false);
  // The section is searched for rather than compared with the whole file, so other sections do not
  // matter.
  EXPECT_NE(MachineFile().find("[CLRHOST]\r\nHostedFrameworkVersion=v2.0\r\nUseCustomAppDomain=0\r\nUnloadOnBuildEnd=1\r\n"),
            std::string::npos)
      << MachineFile();
  EXPECT_FALSE(clr_options::GetUseCustomAppDomain());
  // Reading after this step makes the values come from the file and not from the object that was
  // just changed.
  NewProcess();
  options = clr_options::CLROptions();
  EXPECT_EQ(options->GetHostedFrameworkVersion(), "v2.0");
  EXPECT_FALSE(options->GetUseCustomAppDomain());
  EXPECT_TRUE(options->GetUnloadOnBuildEnd());
}

class CLROptionsRoundTrip : public testing::OptionRoundTripTest {};

TEST_P(CLROptionsRoundTrip, KeysOrderAndValuesHold) {
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

// An empty stored text still saves all three keys with their loaded defaults. The second case
// changes each key away from its default, so a key that was not read would come back as the
// default and fail the comparison.
INSTANTIATE_TEST_SUITE_P(
    Classes, CLROptionsRoundTrip,
    ::testing::Values(
        testing::OptionRoundTripCase{"Defaults", &testing::OptionRoundTripTest::SavedAfterLoading<TKWCLROptions>, "",
                                     "HostedFrameworkVersion=v4.0\r\nUseCustomAppDomain=1\r\nUnloadOnBuildEnd=0\r\n"},
        testing::OptionRoundTripCase{"EveryKeyChanged", &testing::OptionRoundTripTest::SavedAfterLoading<TKWCLROptions>,
                                     "HostedFrameworkVersion=v2.0\r\nUseCustomAppDomain=0\r\nUnloadOnBuildEnd=1\r\n",
                                     "HostedFrameworkVersion=v2.0\r\nUseCustomAppDomain=0\r\nUnloadOnBuildEnd=1\r\n"}),
    testing::RoundTripName);

}  // namespace
}  // namespace quillon
