/*
 * Checks where the product's settings files and default project folder lie, and whether a file can
 * be opened for writing. The folders come from a SpecialFoldersSandbox. Asking for a settings file
 * name touches nothing on disk, whereas asking for the project folder creates it.
 */
#include "core/utils/product_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(ProductFilesTest, SettingsFilesLieBelowTheSettingsFolders) {
  SpecialFoldersSandbox sandbox;
  const std::string user = SpecialFolderPath(TSpecialFolder::UserSettings);
  const std::string machine = SpecialFolderPath(TSpecialFolder::MachineSettings);
  // The machine-wide path has a Quillon folder above Tessera5; the three user paths do not.
  EXPECT_EQ(GetProductIniFileName(), machine + "/Quillon/Tessera5/Tessera5.ini");
  EXPECT_EQ(GetProductUserIniFileName(), user + "/Tessera5/Tessera5.ini");
  EXPECT_EQ(GetKWUserVariablesIniFileName(), user + "/Tessera5/UserVariables.ini");
  EXPECT_EQ(GetUserPersistentVarFile(), user + "/Tessera5/PersistentVars.xml");
  // None of these makes a folder.
  EXPECT_FALSE(fs::exists(user));
  EXPECT_FALSE(fs::exists(machine));
}

TEST(ProductFilesTest, DefaultProjectFolderIsMadeWithItsParents) {
  SpecialFoldersSandbox sandbox;
  const std::string expected = SpecialFolderPath(TSpecialFolder::Documents) + "/Tessera Projects/";
  EXPECT_EQ(GetDefaultProjectDir(), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(GetDefaultProjectDir(), expected);  // again, when it exists

  // A file where the folder should be: no folder, empty answer.
  fs::remove(expected);
  // The closing slash is cut off because a file cannot be opened under a name that ends in one.
  // The removal above works because the folder is still empty.
  std::ofstream(expected.substr(0, expected.size() - 1)) << "in the way";
  EXPECT_EQ(GetDefaultProjectDir(), "");
}

TEST(ProductFilesTest, WritableMeansAnExistingFileOpensForWriting) {
  SpecialFoldersSandbox sandbox;
  const std::string file = sandbox.Root() + "/settings.ini";
  EXPECT_FALSE(CanOpenFileForWriting(file));
  std::ofstream(file) << "[Section]\n";
  EXPECT_TRUE(CanOpenFileForWriting(file));
  // Root may write to a file whatever its permission bits say, so the read-only case can be tested
  // only as another user.
  if (::geteuid() != 0) {
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(CanOpenFileForWriting(file));
  }
  EXPECT_FALSE(fs::exists(GetProductIniFileName()));
}

}  // namespace
}  // namespace quillon
