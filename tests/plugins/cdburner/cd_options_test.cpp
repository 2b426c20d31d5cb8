/*
 * Covers the options that pair burner aliases with burners, and the path helpers used when
 * building a disc. Options are tested by loading stored text and saving it again, by calling the
 * setters and watching the modified mark, and by looking up aliases. The helpers work on backslash
 * paths as plain text, and two of them change the caller's string in place. No burner or disc is
 * needed.
 */
#include "plugins/cdburner/cd_options.h"

#include <gtest/gtest.h>

#include "core/options/option_round_trip.h"
#include "core/options/options_fixture.h"
#include "plugins/cdburner/burner_utils.h"

namespace quillon {
namespace {

class CDOptionsTest : public testing::OptionsFixture {};

TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* line : lines) list.Add(line);
  return list;
}

TEST_F(CDOptionsTest, IdentityAndTheRegisteredObject) {
  TKWCDOptions fresh;
  EXPECT_EQ(fresh.GetOptionsName(), "CD/DVD Burning");
  EXPECT_EQ(fresh.GetOptionsCategory(), "Other");
  EXPECT_EQ(fresh.GetOptionKey(), "CDBurning");
  EXPECT_EQ(fresh.GetOptionType(), ktMachine);
  EXPECT_EQ(fresh.GetDefaultMaxImageSize(), 640);
  // The shared object must be empty before Register and present after it, so this test depends on
  // no earlier registration being left in the process.
  EXPECT_FALSE(cd_options::CDOptions());
  cd_options::Register();
  ASSERT_TRUE(cd_options::CDOptions());
  EXPECT_EQ(cd_options::CDOptions()->GetDefaultMaxImageSize(), 640);
}

// Loading stops at the first index whose alias or burner is missing or empty.
class CDOptionsRoundTrip : public testing::OptionRoundTripTest {};

TEST_P(CDOptionsRoundTrip, PairsLoadUpToTheFirstGap) {
  // Compares what is saved after loading with the expected text, so anything the loader skips
  // shows as missing lines.
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

// In PairOneMissing, index 0 is complete and index 1 is absent, so reading stops there and the
// pair at index 2 is lost on saving. An empty Burner1 ends the list in the same way, although its
// alias is set. Values absent from the stored text are saved with their defaults, 0 and 640.
INSTANTIATE_TEST_SUITE_P(
    Cases, CDOptionsRoundTrip,
    ::testing::Values(
        testing::OptionRoundTripCase{"Defaults", &testing::OptionRoundTripTest::SavedAfterLoading<TKWCDOptions>, "",
                                     "CaptureAllDebugMsgs=0\r\nDefaultMaxImageSize=640\r\n"},
        testing::OptionRoundTripCase{
            "PairOneMissing", &testing::OptionRoundTripTest::SavedAfterLoading<TKWCDOptions>,
            "BurnerAlias0=A\r\nBurner0=/dev/sr0 DRW\r\nBurnerAlias2=C\r\nBurner2=/dev/sr2 X\r\n",
            "CaptureAllDebugMsgs=0\r\nDefaultMaxImageSize=640\r\nBurnerAlias0=A\r\nBurner0=/dev/sr0 DRW\r\n"},
        testing::OptionRoundTripCase{
            "EmptyBurnerEndsTheList", &testing::OptionRoundTripTest::SavedAfterLoading<TKWCDOptions>,
            "CaptureAllDebugMsgs=1\r\nDefaultMaxImageSize=700\r\nBurnerAlias0=A\r\nBurner0=E:\\ P\r\n"
            "BurnerAlias1=B\r\nBurner1=\r\nBurnerAlias2=C\r\nBurner2=/dev/sr2 X\r\n",
            "CaptureAllDebugMsgs=1\r\nDefaultMaxImageSize=700\r\nBurnerAlias0=A\r\nBurner0=E:\\ P\r\n"}),
    testing::RoundTripName);

TEST_F(CDOptionsTest, ListSettersKeepBothListsEqualAndAlwaysMark) {
  TKWCDOptions options;
  // Two aliases stretch the burner list to two entries. Setting one burner then cuts the aliases
  // to one, so "A" stays and "B" is lost: the list set last decides the length.
  options.SetBurnerAliases(Lines({"A", "B"}));
  EXPECT_TRUE(options.IsModified());
  EXPECT_EQ(options.GetBurnerList().Count(), 2);
  options.SetBurnerList(Lines({"/dev/sr0 P"}));
  EXPECT_EQ(options.GetBurnerAliases().Count(), 1);
  EXPECT_EQ(options.GetBurnerAliases()[0], "A");

  TKWCDOptions same;
  // Setting a value that is already there, here the defaults false and 640, leaves the object
  // unmarked. Only a real change marks it.
  same.SetCaptureAllDebugMsgs(false);
  same.SetDefaultMaxImageSize(640);
  EXPECT_FALSE(same.IsModified());
  same.SetCaptureAllDebugMsgs(true);
  EXPECT_TRUE(same.IsModified());
}

TEST_F(CDOptionsTest, AliasToBurnerFindsAnAliasWithoutCaseAndAnswersErrorsAsValues) {
  TKWCDOptions options;
  // Both lists have two entries, so setting the second one after the first cuts nothing and the
  // pairs match by index.
  options.SetBurnerAliases(Lines({"Main", "Second"}));
  options.SetBurnerList(Lines({"/dev/sr0 DVDRW", "stdio:/tmp/x.iso Fake"}));
  EXPECT_EQ(AliasToBurner(&options, "sECOND"), "stdio:/tmp/x.iso Fake");
  // Failures come back as text in place of a burner, so a caller has to look for the "ERROR!" at
  // the start before using the result.
  EXPECT_EQ(AliasToBurner(&options, ""), "ERROR! No CD Burner alias selected");
  EXPECT_EQ(AliasToBurner(&options, "Third"),
            "ERROR! CD Burner not found for alias: Third\r\nPlease make sure the alias is defined in the CD Burner "
            "Options");
  // Null options are answered like an unknown alias. Only the start of the text is compared.
  EXPECT_EQ(AliasToBurner(nullptr, "Main").rfind("ERROR! CD Burner not found for alias: Main", 0), 0u);
}

// The first part is returned, and the rest is what stays in the caller's string, without the
// backslash between them.
struct PathCase {
  const char* in;
  const char* first;
  const char* rest;
};

class ExtractFirstPathTest : public ::testing::TestWithParam<PathCase> {};

// A leading backslash gives an empty first part and leaves "Src". A path without a backslash is
// returned whole and leaves the string empty, so repeated calls use a path up.
TEST_P(ExtractFirstPathTest, SplitsAtTheFirstBackslash) {
  std::string path = GetParam().in;
  EXPECT_EQ(ExtractFirstPath(path), GetParam().first);
  EXPECT_EQ(path, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtractFirstPathTest,
                         ::testing::Values(PathCase{"Src\\Sub\\x", "Src", "Sub\\x"}, PathCase{"Src", "Src", ""},
                                           PathCase{"\\Src", "", "Src"}, PathCase{"", "", ""}));

TEST(BurnerPathHelpers, ParentPathAndRemovingTheParent) {
  std::string path = "Src\\Sub\\x.txt";
  // Filled beforehand to show that the old value is replaced. The second call has no parent to
  // report and must clear it rather than leave "Src\Sub" standing.
  std::string parent = "old";
  ExtractParentPath(path, parent);
  EXPECT_EQ(parent, "Src\\Sub");
  EXPECT_EQ(path, "x.txt");
  path = "x.txt";
  ExtractParentPath(path, parent);
  EXPECT_EQ(parent, "");
  EXPECT_EQ(path, "x.txt");

  // Only the base as given is cut off: without a closing backslash the rest keeps its leading one,
  // with it the rest starts at "Sub".
  EXPECT_EQ(RemoveParentDirectory("C:\\Base", "C:\\Base\\Sub\\a.txt"), "\\Sub\\a.txt");
  EXPECT_EQ(RemoveParentDirectory("C:\\Base\\", "C:\\Base\\Sub\\a.txt"), "Sub\\a.txt");
  // "C:\BaseX" begins with the same characters but is another folder, so the path comes back
  // unchanged. A bare prefix comparison would leave "X\a.txt".
  EXPECT_EQ(RemoveParentDirectory("C:\\Base", "C:\\BaseX\\a.txt"), "C:\\BaseX\\a.txt");
}

}  // namespace
}  // namespace quillon
