/*
 * Checks the list of known packages that is kept in the options: how a path is expanded, how an
 * entry is found, how the lists of disabled packages and removed definitions follow the main one,
 * and how it is all saved and loaded. The fixture points the machine and user settings at a
 * temporary folder through environment variables. The options store is shut down whenever it has
 * to start afresh from the files, so a test that saves must do so again before it reads back.
 */
#include "core/stepping/package_settings_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "core/options/options_store.h"
#include "core/options/options_store_interfaces.h"
#include "core/utils/path_utils.h"
#include "core/utils/temp_folder.h"
#include "test_paths.h"

namespace quillon {
namespace {

using testing::TempFolder;

// The settings files of one test live in its own folders.
class PackagesListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Point("QUILLON_MACHINE_SETTINGS_DIR", folder_ / "machine");
    Point("QUILLON_USER_SETTINGS_DIR", folder_ / "user");
    // Comes after both variables are set, so that the store opens the folders of this test and not
    // those of an earlier one.
    ShutDownOptionsStore();
  }
  void TearDown() override {
    // Shut down while the variables still point at the test's folders, before they are put back.
    ShutDownOptionsStore();
    for (const auto& [name, value] : saved_) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
  }
  void Point(const std::string& name, const std::string& value) {
    const char* old = ::getenv(name.c_str());
    // Copied before the variable is changed, because the pointer from getenv may not outlast that.
    // An empty text stands for a variable that was not set, and TearDown unsets it.
    saved_.emplace_back(name, old ? old : "");
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  TempFolder folder_;
  std::vector<std::pair<std::string, std::string>> saved_;
  TKWPackagesList list_;
};

TEST(ExpandPackagePathTest, TakesRelativeNamesFromTheProgramFolder) {
  const std::string app = TPathUtils::GetAppPath();
  EXPECT_EQ(ExpandPackagePath(""), "");
  EXPECT_EQ(ExpandPackagePath("/opt/p/KWFile.so"), "/opt/p/KWFile.so");
  // The program folder comes with its closing slash, so the name is simply appended.
  EXPECT_EQ(ExpandPackagePath("KWFile.so"), app + "KWFile.so");
  // A leading backslash does not make a path absolute: it is dropped, and the others become
  // slashes.
  EXPECT_EQ(ExpandPackagePath("\\plugins\\KWFile.so"), app + "plugins/KWFile.so");
  EXPECT_TRUE(IsActionDefPackage("a.PKGX"));
  EXPECT_FALSE(IsActionDefPackage("a.so"));
}

TEST_F(PackagesListTest, KnownIndexFindsByPathFileNameAndDefinitionVariant) {
  list_.AddPackage("/opt/p/one.so", "One", true);
  list_.AddPackage("x.pkgx", "Definitions", true);
  EXPECT_EQ(list_.KnownPackageIndex("/opt/p/one.so"), 0);
  // The file name alone is enough, in any letter case.
  EXPECT_EQ(list_.KnownPackageIndex("ONE.SO"), 0);
  // "x.pkg" finds the entry "x.pkgx", as the two extensions are variants of one definition file.
  EXPECT_EQ(list_.KnownPackageIndex("x.pkg"), 1);
  EXPECT_EQ(list_.KnownPackageIndex("two.so"), -1);
  EXPECT_TRUE(list_.IsKnownPackage("x.pkgx"));
}

TEST_F(PackagesListTest, DisablingEnablingAndDeletingKeepTheSideListsInStep) {
  list_.AddPackage("/opt/p/one.so", "One", false);
  EXPECT_FALSE(list_.GetEnabled(0));
  EXPECT_FALSE(list_.IsPackageEnabled("one.so"));
  list_.EnablePackage("/opt/p/one.so");
  EXPECT_TRUE(list_.IsPackageEnabled("one.so"));
  list_.DisablePackage("one.so");
  list_.DisablePackage("one.so");  // once only
  // Disabled twice, the second time by its bare file name, yet listed once.
  EXPECT_EQ(list_.DisabledPackages().Count(), 1);

  list_.EnablePackage("/opt/p/new.so");  // unknown: added, enabled
  EXPECT_EQ(list_.GetCount(), 2);
  // Nothing at that path supplies a description, so the path itself is used.
  EXPECT_EQ(list_.GetDescription(1), "/opt/p/new.so");

  // A package that exports a description is listed under it.
  list_.EnablePackage(testing::TestPluginDir() + "/package_probe_plugin.so");
  EXPECT_EQ(list_.GetDescription(2), "Probe Package");

  list_.AddPackage("/opt/p/defs.pkgx", "Defs", true);
  // Index 3 is the definition package, after one.so, new.so and the probe. Deleting it also
  // records it as removed.
  list_.DeletePackage(3);
  EXPECT_TRUE(list_.IsRemovedActionDefPackage("defs.pkgx"));
  list_.AddPackage("/opt/p/defs.pkgx", "Defs", true);  // known again: no longer removed
  EXPECT_FALSE(list_.IsRemovedActionDefPackage("defs.pkgx"));

  list_.Clear();
  EXPECT_EQ(list_.GetCount(), 0);
  // one.so was still disabled before Clear, so this shows that the side list is emptied too.
  EXPECT_EQ(list_.DisabledPackages().Count(), 0);
}

TEST_F(PackagesListTest, PathsUnderTheProgramFolderAreStoredRelativeAndComeBackWhole) {
  const std::string app = TPathUtils::GetAppPath();
  list_.AddPackage(app + "plugins/KWFile.so", "File actions", true);
  list_.AddPackage("/opt/other/KWCDburner.so", "Burning", false);
  list_.SaveToOptions();
  // Makes the reads below start from the saved files and not from values still held in memory.
  ShutDownOptionsStore();

  auto machine = NewOptionsReader(ktMachine);
  machine->SetKey("KnownPackages", false);
  // The key is the path relative to the program folder. The "?" would come back if it had been
  // stored in any other form.
  EXPECT_EQ(machine->ReadString("plugins/KWFile.so", "?"), "File actions");
  EXPECT_EQ(machine->ReadString("/opt/other/KWCDburner.so", "?"), "Burning");

  // A fresh list, so paths, descriptions and the disabled state can come only from the options.
  TKWPackagesList loaded;
  loaded.LoadFromOptions();
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetFileName(0), app + "plugins/KWFile.so");
  EXPECT_EQ(loaded.GetDescription(0), "File actions");
  EXPECT_TRUE(loaded.GetEnabled(0));
  EXPECT_FALSE(loaded.GetEnabled(1));
}

}  // namespace
}  // namespace quillon
