/*
 * Checks which path each special folder gets from its sources: its own QUILLON_ variable, the XDG
 * variables, the user-dirs file and built-in defaults. The fixture first clears all the variables
 * involved and points HOME into a temporary folder, so a test starts from the defaults and sets
 * only what it examines. Each change goes through ScopedEnvironment, which undoes it when the test
 * ends. The paths are compared as text, and most of them need not exist.
 */
#include "platform/special_folders.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

// Sets (or, with nullopt, removes) environment variables for one test and restores them.
class ScopedEnvironment {
 public:
  // Saves the present value on every call, even for a name set before. A variable cleared in SetUp
  // and set in the test thus has two entries, of which the older holds the value to end with.
  void Set(const std::string& name, std::optional<std::string> value) {
    const char* old = ::getenv(name.c_str());
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  ~ScopedEnvironment() {
    // Runs backwards so that the oldest saved value of a name is written last. In forward order, a
    // name set twice would end with the value from the middle of the test.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class SpecialFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No override and no XDG variable: each test sets what it looks at.
    for (TSpecialFolder folder : SpecialFoldersSandbox::kAll) env_.Set(std::string(SpecialFolderVariable(folder)), std::nullopt);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_DOCUMENTS_DIR",
                             "XDG_PUBLICSHARE_DIR", "TMPDIR", "XDG_RUNTIME_DIR"})
      env_.Set(name, std::nullopt);
    env_.Set("HOME", sandbox_.Root() + "/home");
  }

  // The order of these two members matters. env_ is destroyed first and puts the sandbox's values
  // back, then the sandbox restores those from before the test. The other way round, the variables
  // would be left pointing into a deleted folder.
  SpecialFoldersSandbox sandbox_;
  ScopedEnvironment env_;
};

TEST_F(SpecialFoldersTest, DefaultsFollowTheXdgRules) {
  const std::string home = sandbox_.Root() + "/home";
  // System appears here but not in the sandbox's list, so its default is checked without an
  // override having been cleared for it.
  const std::pair<TSpecialFolder, std::string> defaults[] = {
      {TSpecialFolder::UserSettings, home + "/.config"},
      {TSpecialFolder::MachineSettings, "/etc/xdg"},
      {TSpecialFolder::UserData, home + "/.local/share"},
      {TSpecialFolder::MachineData, "/usr/local/share"},
      {TSpecialFolder::Documents, home + "/Documents"},
      {TSpecialFolder::CommonDocuments, home + "/Public"},
      {TSpecialFolder::CommonFiles, "/usr/local/lib"},
      {TSpecialFolder::Temporary, "/tmp"},
      {TSpecialFolder::Runtime, "/tmp/quillon-runtime-" + std::to_string(::geteuid())},
      {TSpecialFolder::UserRegistry, home + "/.config/Tessera5/Registry"},
      {TSpecialFolder::MachineRegistry, "/etc/xdg/Quillon/Tessera5/Registry"},
      {TSpecialFolder::MachineLocks, "/etc/xdg/Quillon/Tessera5/Locks"},
      {TSpecialFolder::ManagedRuntimeLibrary, "/usr/lib/mono"},
      {TSpecialFolder::System, "/usr/bin"},
  };
  for (const auto& [folder, path] : defaults) EXPECT_EQ(SpecialFolderPath(folder), path) << SpecialFolderVariable(folder);
}

TEST_F(SpecialFoldersTest, XdgVariablesAndOverridesWin) {
  // The slash at the end is dropped from the result, and UserRegistry follows because it is built
  // on the UserSettings path.
  env_.Set("XDG_CONFIG_HOME", "/x/config/");
  // A relative entry is skipped and the first absolute one is taken, so
  // "relative:/etc/one:/etc/two" gives /etc/one.
  env_.Set("XDG_CONFIG_DIRS", "relative:/etc/one:/etc/two");
  // An empty variable counts as not set, so the default /usr/local/share is expected.
  env_.Set("XDG_DATA_DIRS", "");
  env_.Set("TMPDIR", "/scratch");
  env_.Set("XDG_RUNTIME_DIR", "/run/user/1");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::UserSettings), "/x/config");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::UserRegistry), "/x/config/Tessera5/Registry");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::MachineSettings), "/etc/one");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::MachineData), "/usr/local/share");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::Temporary), "/scratch");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::Runtime), "/run/user/1");

  env_.Set("QUILLON_USER_SETTINGS_DIR", "/sandbox/settings");
  // A relative override is passed over and the next source answers: Temporary stays at /scratch
  // from TMPDIR.
  env_.Set("QUILLON_TEMP_DIR", "relative/is/ignored");
  env_.Set("QUILLON_MACHINE_REGISTRY_DIR", "/sandbox/registry/");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::UserSettings), "/sandbox/settings");
  // The registry has no override of its own here and moves along with the overridden settings
  // folder, ahead of XDG_CONFIG_HOME.
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::UserRegistry), "/sandbox/settings/Tessera5/Registry");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::Temporary), "/scratch");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::MachineRegistry), "/sandbox/registry");
}

TEST_F(SpecialFoldersTest, UserDirsFileNamesDocumentsAndPublicFolders) {
  const std::string home = sandbox_.Root() + "/home";
  std::filesystem::create_directories(home + "/.config");
  // The stream is a temporary, closed at the end of this statement, so the file is fully written
  // before the first lookup. $HOME in a value is replaced by the home folder, while an absolute
  // value is taken as it is.
  std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                  << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                                  << "XDG_PUBLICSHARE_DIR=\"/srv/shared\"\n";
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::Documents), home + "/Papers");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::CommonDocuments), "/srv/shared");
  // The environment variable outranks the line in the file, and it is seen at once, so the earlier
  // answer is not kept.
  env_.Set("XDG_DOCUMENTS_DIR", "/elsewhere");
  EXPECT_EQ(SpecialFolderPath(TSpecialFolder::Documents), "/elsewhere");
}

TEST_F(SpecialFoldersTest, EveryFolderHasItsOwnVariable) {
  std::vector<std::string> names;
  for (TSpecialFolder folder : SpecialFoldersSandbox::kAll) {
    std::string name(SpecialFolderVariable(folder));
    // rfind with position 0 tests for a prefix: it can match only at the start of the name.
    EXPECT_EQ(name.rfind("QUILLON_", 0), 0u);
    for (const std::string& other : names) EXPECT_NE(name, other);
    names.push_back(name);
    env_.Set(name, "/override/" + name);
    EXPECT_EQ(SpecialFolderPath(folder), "/override/" + name);
  }
  // Without HOME an absolute home folder must still be found from some other source.
  env_.Set("HOME", std::nullopt);
  EXPECT_FALSE(HomeFolder().empty());
  EXPECT_EQ(HomeFolder().front(), '/');
}

}  // namespace
}  // namespace quillon
