/*
 * Checks the TPathUtils queries that return well-known folders, the application's own folder and a
 * registered application path. A SpecialFoldersSandbox supplies the folder locations, and the
 * tests create or block those folders themselves to reach both the success and the error results.
 * Errors arrive as EPathError, whose message is compared in full.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/utils/mini_reg.h"
#include "core/utils/path_utils.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Runs a query and turns its EPathError into text. A normal return gives "no error", which matches
// no expected message, and an exception of another type passes through and fails the test.
std::string ErrorOf(std::string (*query)()) {
  try {
    query();
  } catch (const EPathError& e) {
    return e.Message();
  }
  return "no error";
}

TEST(PathFolders, SpecialFoldersMustExistAndCarryTheirSeparators) {
  SpecialFoldersSandbox sandbox;
  const struct {
    std::string (*query)();
    TSpecialFolder folder;
    std::string suffix;
    std::string error;
  } cases[] = {
      {&TPathUtils::GetUserAppDataFolder, TSpecialFolder::UserSettings, "",
       "Unable to get Application Data folder path for user : "},
      {&TPathUtils::GetMyDocumentsFolder, TSpecialFolder::Documents, "/", "Error getting My Documents folder : "},
      {&TPathUtils::GetCommonFilesFolder, TSpecialFolder::CommonFiles, "/", "Error getting Common Files folder : "},
      {&TPathUtils::GetCommonAppDataFolder, TSpecialFolder::MachineSettings, "/",
       "Error getting All Users\\Application Data folder : "},
      {&TPathUtils::GetCommonDocumentsFolder, TSpecialFolder::CommonDocuments, "/",
       "Error getting All Users\\Documents folder : "},
  };
  for (const auto& c : cases) {
    const std::string path = SpecialFolderPath(c.folder);
    // The order matters: the first call needs the folder to be missing, the second needs it to
    // exist. The suffix is empty for the user settings folder, which comes back without a closing
    // separator, unlike the other four.
    EXPECT_EQ(ErrorOf(c.query), c.error + "Specified folder does not exist") << path;
    fs::create_directories(path);
    EXPECT_EQ(c.query(), path + c.suffix);
  }
}

TEST(PathFolders, TemporaryPathIsMadeWhenMissing) {
  SpecialFoldersSandbox sandbox;
  const std::string temp = SpecialFolderPath(TSpecialFolder::Temporary);
  ASSERT_FALSE(fs::exists(temp));
  EXPECT_EQ(TPathUtils::GetTemporaryPath(), temp);
  EXPECT_TRUE(fs::is_directory(temp));

  // A plain file in the way cannot become the folder.
  fs::remove(temp);
  { std::ofstream(temp) << "x"; }
  EXPECT_EQ(ErrorOf(&TPathUtils::GetTemporaryPath), "Unable to find/create temporary path: " + temp);
}

TEST(PathFolders, RootTemporaryFolderKeepsItsSeparator) {
  SpecialFoldersSandbox sandbox;
  ::setenv(std::string(SpecialFolderVariable(TSpecialFolder::Temporary)).c_str(), "/", 1);
  // Elsewhere the temporary path has no closing separator, but here the slash is the whole path
  // and trimming it would leave nothing.
  EXPECT_EQ(TPathUtils::GetTemporaryPath(), "/");
}

TEST(PathFolders, AppPathAndAppPathsKey) {
  const std::string app = TPathUtils::GetAppPath();
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(app.back(), '/');
  EXPECT_TRUE(fs::exists(app + "quillon_tests"));

  SpecialFoldersSandbox sandbox;
  EXPECT_EQ(TPathUtils::GetAppPathForApplication("tool.exe"), "");
  // The closing backslash makes tool.exe part of the key and leaves the value name empty, so
  // RegSetString below writes the unnamed value, the one the lookup returns.
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tool.exe\\";
  EXPECT_FALSE(RegKeyExists(TRegistryRoot::LocalMachine, key));  // looking never creates it
  ASSERT_TRUE(RegSetString(TRegistryRoot::LocalMachine, key, "/opt/tool/tool"));
  EXPECT_EQ(TPathUtils::GetAppPathForApplication("tool.exe"), "/opt/tool/tool");
}

}  // namespace
}  // namespace quillon
