// Which packages the runner loads: the user's list made absolute, the settings' packages, or
// the plug-ins installed beside the program.
#include "quillon/package_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

// From /home/u/work, "../p/libKWY.so" becomes /home/u/p/libKWY.so with the ".." folded away.
// Absolute names stay as they are, and the trailing semicolon adds no empty entry.
TEST(PackageSelectionTest, RelativeNamesAreTakenFromTheCurrentFolder) {
  EXPECT_EQ(AbsolutePackageList("libKWFile.so;/opt/q/libKWX.so;../p/libKWY.so;", "/home/u/work"),
            "/home/u/work/libKWFile.so;/opt/q/libKWX.so;/home/u/p/libKWY.so");
  EXPECT_EQ(AbsolutePackageList("", "/x"), "");
}

// A file needs both the libKW prefix and the .so ending: libquillon_core.so lacks the first,
// libKWNotes.txt the second. The result is sorted by name, whatever the order of creation.
TEST(PackageSelectionTest, InstalledPluginsAreTheKWLibrariesBesideTheProgram) {
  testing::TempFolder folder;
  folder.Write("libKWFile.so", "");
  folder.Write("libKWAnother.so", "");
  folder.Write("libquillon_core.so", "");
  folder.Write("libKWNotes.txt", "");
  EXPECT_EQ(InstalledPackageList(folder.Path()),
            folder.Path() + "/libKWAnother.so;" + folder.Path() + "/libKWFile.so");
}

TEST(PackageSelectionTest, TheChoiceFallsFromTheUsersListToTheSettingsToTheInstalledPlugins) {
  testing::TempFolder program;
  program.Write("libKWFile.so", "");
  const std::string installed = program.Path() + "/libKWFile.so";
  const std::vector<std::pair<std::string, bool>> none;
  const std::vector<std::pair<std::string, bool>> disabled{{"/opt/libKWX.so", false}};
  const std::vector<std::pair<std::string, bool>> enabled{{"/opt/libKWX.so", true}};
  EXPECT_EQ(ChoosePackageList(std::string("a.so"), "/cwd", program.Path(), enabled), "/cwd/a.so");
  // An empty list from the user is still a choice: it gives no list at all and does not fall
  // through to the enabled settings.
  EXPECT_EQ(ChoosePackageList(std::string(""), "/cwd", program.Path(), enabled), std::nullopt);
  // An enabled package in the settings gives an empty string, which callers must tell apart from
  // nullopt.
  EXPECT_EQ(ChoosePackageList(std::nullopt, "/cwd", program.Path(), enabled), "");
  // Settings whose packages are all disabled count as no settings, so the installed plug-ins are
  // taken.
  EXPECT_EQ(ChoosePackageList(std::nullopt, "/cwd", program.Path(), disabled), installed);
  EXPECT_EQ(ChoosePackageList(std::nullopt, "/cwd", program.Path(), none), installed);
  EXPECT_EQ(ChoosePackageList(std::nullopt, "/cwd", "/nonexistent", none), std::nullopt);
}

// Only a list of the program's own plug-ins may wait until first needed.
struct TOwnPluginsCase {
  // An entry may be a full path, a bare name, or a name followed by "=" and a text.
  std::vector<std::string> Files;
  bool Expected;
};

class OnlyProgramPluginsTest : public ::testing::TestWithParam<TOwnPluginsCase> {};

TEST_P(OnlyProgramPluginsTest, AcceptsTheKWLibrariesOfTheProgramsFolderAlone) {
  EXPECT_EQ(OnlyProgramPlugins(GetParam().Files, "/opt/q/bin/"), GetParam().Expected);
}

// One foreign library is enough to refuse the whole list, while an empty list, an empty entry and
// "actions.pkg" do no harm. The last case begins with the program's folder but leaves it through
// "..", so comparing the start of the path alone would not do.
INSTANTIATE_TEST_SUITE_P(
    Lists, OnlyProgramPluginsTest,
    ::testing::Values(TOwnPluginsCase{{"/opt/q/bin/libKWCDburner.so", "/opt/q/bin/libKWFile.so"}, true},
                      TOwnPluginsCase{{"libKWFile.so=File actions", "\\libKWDotNetFrameWork.so"}, true},
                      TOwnPluginsCase{{"/opt/q/bin/libKWFile.so", "actions.pkg", ""}, true},
                      TOwnPluginsCase{{}, true},
                      TOwnPluginsCase{{"/opt/q/bin/libKWFile.so", "/opt/q/bin/libthird.so"}, false},
                      TOwnPluginsCase{{"/opt/q/other/libKWFile.so"}, false},
                      TOwnPluginsCase{{"sub/libKWFile.so"}, false},
                      TOwnPluginsCase{{"/opt/q/bin/../lib/libKWFile.SO"}, false}));

}  // namespace
}  // namespace quillon
