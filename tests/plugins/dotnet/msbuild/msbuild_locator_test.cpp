// Finding msbuild.exe: names of the versions, the environment variables of the later versions,
// the editions searched in both program-files roots, the registry's versions and the cache,
// which several threads fill at once.
#include "plugins/dotnet/msbuild/msbuild_locator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/temp_folder.h"
#include "platform/environment.h"
#include "platform/registry_store.h"

namespace quillon::testing {
namespace {

// Checks how the locator finds msbuild.exe without touching the machine's real installations.
// SetUp replaces its program-files roots, file probe and registry with ones inside a temporary
// folder, and counts the probes. Each test then installs an edition, writes a registry value or
// sets a variable, and compares what Locate returns. The locator's seams and cache are static, so
// they are shared between tests and the seams must be put back afterwards.
class MSBuildLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots_ = {folder_.Path() + "/pf", folder_.Path() + "/pf86"};
    registry_ = NewFileRegistryStore(folder_.Path() + "/reg/user", folder_.Path() + "/reg/machine");
    TMSBuildLocator::SetSeams({roots_,
                               [this](const std::string& path) {
                                 ++probes_;
                                 std::error_code error;
                                 return std::filesystem::is_regular_file(path, error);
                               },
                               [this] { return registry_; }});
    // Variables set on the machine running the tests would otherwise decide the result.
    for (const char* name : {"MSBuild16Path", "MSBuild17Path", "MSBuild17Path64"}) {
      std::string error;
      TProcessEnvironment::TryUnset(name, error);
    }
  }
  void TearDown() override {
    // The probe and the registry function capture this fixture, so they must be taken out of the
    // static locator before it is destroyed.
    TMSBuildLocator::ResetSeams();
    std::string error;
    TProcessEnvironment::TryUnset("MSBuild17Path", error);
  }
  // Builds the 2019 folder layout that the v16 lookup searches and returns the path with the same
  // separators Locate is expected to use.
  std::string Install(const std::string& root, const std::string& edition) {
    const std::string folder = root + "/Microsoft Visual Studio/2019/" + edition + "/MSBuild/Current/Bin";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/MSBuild.exe") << "x";
    return folder + "/MSBuild.exe";
  }

  TempFolder folder_;
  std::vector<std::string> roots_;
  std::shared_ptr<IRegistryStore> registry_;
  // Atomic because the threaded test reaches the probe from several threads at once.
  std::atomic<int> probes_{0};
};

TEST_F(MSBuildLocatorTest, NamesOfTheVersions) {
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionName(v35), "v3.5");
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionName(v18), "v18.0");
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionName(vUnknown, "kept"), "kept");
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionFromName("v12.0"), v12);
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionFromName("v4.5"), v4);
  // Names are matched with case, so the capital V is not recognized. The result is v4, the same as
  // for v4.5, which is no version's exact name.
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionFromName("V12.0"), v4);
}

// A folder gets /MSBuild.exe appended, a path already ending in that file name in any case is kept
// as written, and a trailing slash is not doubled. The test creates none of these files, so the
// variable's value is used without one.
TEST_F(MSBuildLocatorTest, EnvironmentVariableNamesAFolderOrTheFile) {
  std::string error;
  ASSERT_TRUE(TProcessEnvironment::TrySet("MSBuild17Path", "/opt/msb", error));
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v17), "/opt/msb/MSBuild.exe");
  ASSERT_TRUE(TProcessEnvironment::TrySet("MSBuild17Path", "/opt/msb/bin/MSBUILD.EXE", error));
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v17), "/opt/msb/bin/MSBUILD.EXE");
  // Not cached: the variable is read again.
  ASSERT_TRUE(TProcessEnvironment::TrySet("MSBuild17Path", "/other/", error));
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v17), "/other/MSBuild.exe");
  // The 64-bit lookup does not fall back to the 32-bit variable.
  EXPECT_EQ(TMSBuildLocator::Locate(ta64, v17), "");
}

TEST_F(MSBuildLocatorTest, BuildToolsInTheSecondRootFoundAfterTheOtherEditions) {
  const std::string expected = Install(roots_[1], "BuildTools");
  // The search stops at the first hit: three editions in two roots make six misses, BuildTools in
  // the first root a seventh, and the eighth probe succeeds.
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v16), expected);
  // Enterprise, Professional and Community in both roots, then BuildTools in the first.
  EXPECT_EQ(probes_.load(), 8);
  // The second lookup touches no disk.
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v16), expected);
  EXPECT_EQ(probes_.load(), 8);
}

// Where a backslash is an ordinary character, a default root such as C:\Program Files would be a
// relative name and resolve below the current folder. A file is planted exactly there, and Locate
// must not return it.
TEST_F(MSBuildLocatorTest, DefaultRootsAreNeverTheCurrentFolder) {
  TMSBuildLocator::ResetSeams();
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(folder_.Path());
  const std::string relative = "C:\\Program Files\\Microsoft Visual Studio\\2019\\Community\\MSBuild\\Current\\Bin";
  std::filesystem::create_directories(folder_.Path() + "/" + relative);
  std::ofstream(folder_.Path() + "/" + relative + "/MSBuild.exe") << "x";
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v16), "");
  // The current folder is process-wide. The check above is non-fatal, so this line runs even when
  // that check fails.
  std::filesystem::current_path(saved);
}

TEST_F(MSBuildLocatorTest, RegistryVersionsReadTheOverridePath) {
  std::string value = "/opt/msbuild14";
  // The stored string carries a terminating null; the path built from it must not.
  value.push_back('\0');
  ASSERT_TRUE(registry_->WriteValue(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\MSBuild\\14.0",
                                    "MSBuildOverrideTasksPath", TRegistryValue{REG_SZ, value}));
  // Both architectures read the same value. v12 has no key in this registry and vUnknown no
  // version to look up, so both give an empty string.
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v14), "/opt/msbuild14/msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(ta64, v14), "/opt/msbuild14/msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v12), "");
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, vUnknown), "");
}

TEST_F(MSBuildLocatorTest, ThreadsShareTheCache) {
  const std::string expected = Install(roots_[0], "Community");
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 200; ++j) {
        if (TMSBuildLocator::Locate(ta32, v16) != expected) ++wrong;
        // Each thread clears the cache at steps 0, 50, 100 and 150, so 32 clears fall among 1600
        // lookups and the cache is refilled while others read it.
        if (j % 50 == 0) TMSBuildLocator::ClearCache();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace quillon::testing
