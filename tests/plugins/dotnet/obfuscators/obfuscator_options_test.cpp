// The obfuscators' tool locations: stored paths used as they are, registry detection in its
// order for an empty one, and XenoCode's default release settled by the installed releases.
#include "plugins/dotnet/obfuscators/obfuscator_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/options/option_round_trip.h"
#include "core/utils/temp_folder.h"
#include "platform/registry_store.h"

namespace quillon {
namespace {

using testing::OptionRoundTripTest;

// The fixture gives each test an empty user and machine registry under its own temp folder. Value
// and Installed fill it through store_, and code that opens a store of its own while loading
// options reads the same folders through the two environment variables.
class ObfuscatorOptionsTest : public testing::OptionsFixture {
 protected:
  // folder_ is a member, so it exists before this body runs and its path can go into the
  // variables. They are set before the store is made, so it doesn't matter whether a store reads
  // them at creation or at each call.
  ObfuscatorOptionsTest() {
    ::setenv("QUILLON_USER_REGISTRY_DIR", (folder_.Path() + "/registry/user").c_str(), 1);
    ::setenv("QUILLON_MACHINE_REGISTRY_DIR", (folder_.Path() + "/registry/machine").c_str(), 1);
    store_ = NewRegistryStore();
  }
  // Environment variables belong to the whole process, so leaving them set would point later tests
  // at this test's folder.
  ~ObfuscatorOptionsTest() override {
    ::unsetenv("QUILLON_USER_REGISTRY_DIR");
    ::unsetenv("QUILLON_MACHINE_REGISTRY_DIR");
  }

  // ASSERT_TRUE returns from this helper alone: a failed write is reported, but the calling test
  // runs on. The text is stored with its closing null, as REG_SZ data is.
  void Value(TRegistryRoot root, const std::string& key, const std::string& name, const std::string& text) {
    ASSERT_TRUE(store_->WriteValue(root, key, name, {REG_SZ, text + '\0'}));
  }
  // The entry is a key without values. Detection takes the path from the key's name, where bars
  // stand for the separators.
  void Installed(TRegistryRoot root, const std::string& key, const std::string& subkey) {
    ASSERT_TRUE(store_->CreateKey(root, key + "\\" + subkey));
  }
  // The temporary stream closes at the end of its statement, so the file is on disk before the
  // path is returned.
  std::string File(const std::string& name) {
    const std::string path = folder_.Path() + "/" + name;
    std::ofstream(path) << "program";
    return path;
  }

  // Declared before store_, so it is built first and destroyed last.
  testing::TempFolder folder_;
  std::shared_ptr<IRegistryStore> store_;
};

constexpr const char* kUserTools = "Software\\Microsoft\\VisualStudio\\7.1\\External Tools";
constexpr const char* kMachineTools = "SOFTWARE\\Microsoft\\VisualStudio\\7.1\\External Tools\\Dot&fuscator Community Edition";
constexpr const char* kAssemblies = "SOFTWARE\\Microsoft\\Installer\\Assemblies";

TEST_F(ObfuscatorOptionsTest, AStoredDotfuscatorPathIsUsedEvenWhenMissing) {
  // This entry would win if detection ran, so the next check shows that a stored path suppresses
  // detection.
  Installed(TRegistryRoot::CurrentUser, kAssemblies, "|opt|dot|Dotfuscator.exe");
  EXPECT_EQ(OptionRoundTripTest::SavedAfterLoading<TKWDotfuscatorOptions>("DotfuscatorExe=/nowhere/D.exe\r\n"),
            "DotfuscatorExe=/nowhere/D.exe\r\n");
  // An empty setting starts detection: "|opt|dot|Dotfuscator.exe" comes back as
  // "/opt/dot/Dotfuscator.exe".
  EXPECT_EQ(OptionRoundTripTest::SavedAfterLoading<TKWDotfuscatorOptions>(""),
            "DotfuscatorExe=/opt/dot/Dotfuscator.exe\r\n");
}

TEST_F(ObfuscatorOptionsTest, DotfuscatorDetectionFallsThroughAMissingUserTool) {
  Value(TRegistryRoot::CurrentUser, kUserTools, "ToolCmd2", "/missing/Dotfuscator.exe");
  // The file is missing, but no later place has an answer yet, so this path is kept.
  EXPECT_EQ(TKWDotfuscatorOptions::Detect(*store_), "/missing/Dotfuscator.exe");
  Value(TRegistryRoot::LocalMachine, kMachineTools, "ToolCmd", "/also/missing.exe");
  // The last answer stands without a check.
  EXPECT_EQ(TKWDotfuscatorOptions::Detect(*store_), "/also/missing.exe");
  const std::string present = File("Dotfuscator.exe");
  // Rewriting ToolCmd2 with a file that exists ends the search there, and the machine value no
  // longer counts.
  Value(TRegistryRoot::CurrentUser, kUserTools, "ToolCmd2", present);
  EXPECT_EQ(TKWDotfuscatorOptions::Detect(*store_), present);
}

TEST_F(ObfuscatorOptionsTest, DemeanorComesFromTheInstallFolder) {
  EXPECT_EQ(TKWDemeanorOptions::Detect(*store_), "");
  Value(TRegistryRoot::CurrentUser, "Software\\Wise Owl, Inc.\\Demeanor for .NET, Personal Edition", "InstallDir",
        "/opt/demeanor");
  // InstallDir holds a folder, to which detection adds the program's name.
  EXPECT_EQ(TKWDemeanorOptions::Detect(*store_), "/opt/demeanor/Demeanor.exe");
  // The install folder is still registered, so this shows that the Assemblies entry is asked
  // first.
  Installed(TRegistryRoot::CurrentUser, kAssemblies, "|usr|lib|Demeanor.exe");
  EXPECT_EQ(TKWDemeanorOptions::Detect(*store_), "/usr/lib/Demeanor.exe");
}

TEST_F(ObfuscatorOptionsTest, AnUnsetXenoCodeReleaseIsSettledByTheInstalledOnes) {
  const std::string none = OptionRoundTripTest::SavedAfterLoading<TKWXenoCodeOptions>("");
  EXPECT_NE(none.find("XenoCodeVersion=XenoCode2008\r\n"), std::string::npos) << none;
  Installed(TRegistryRoot::CurrentUser, kAssemblies, "|opt|xc|xcc.exe");
  // An empty version counts as unset. The xcc.exe entry then selects XenoCode2005, where the empty
  // registry above gave XenoCode2008.
  const std::string found = OptionRoundTripTest::SavedAfterLoading<TKWXenoCodeOptions>("XenoCodeVersion=\r\n");
  // The paths are written before the version is settled, so the path found on the way is not.
  EXPECT_NE(found.find("XenoCode2005Location=\r\n"), std::string::npos) << found;
  EXPECT_NE(found.find("XenoCodeVersion=XenoCode2005\r\n"), std::string::npos) << found;
}

TEST_F(ObfuscatorOptionsTest, XenoCodeVersionTexts) {
  // Three fallbacks differ: a new object that has loaded nothing says 2004, an unknown text loads
  // as 2007, and an unset version with nothing installed becomes 2008.
  EXPECT_EQ(TKWXenoCodeOptions().GetXenoCodeVersion(), XenoCode2004);
  const std::string unknown = OptionRoundTripTest::SavedAfterLoading<TKWXenoCodeOptions>("XenoCodeVersion=Other\r\n");
  EXPECT_NE(unknown.find("XenoCodeVersion=XenoCode2007\r\n"), std::string::npos) << unknown;
  const std::string stored = OptionRoundTripTest::SavedAfterLoading<TKWXenoCodeOptions>(
      "XenoCodeLocation=/x/xc.exe\r\nXenoCodeVersion=XenoCode2006\r\n");
  EXPECT_NE(stored.find("XenoCodeLocation=/x/xc.exe\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("XenoCodeVersion=XenoCode2006\r\n"), std::string::npos) << stored;
}

TEST_F(ObfuscatorOptionsTest, TheObjectsAreFoundOnlyWhenRegistered) {
  EXPECT_FALSE(obfuscator_options::DotfuscatorOptions());
  EXPECT_FALSE(obfuscator_options::XenoCodeOptions());
  TKWDotfuscatorOptions dotfuscator;
  EXPECT_EQ(dotfuscator.GetOptionsCategory(), ".Net Tools");
  EXPECT_EQ(dotfuscator.GetOptionType(), ktMachine);
  // Setting the value it already has must not mark the object as modified, so this check has to
  // come before the real change.
  dotfuscator.SetDotfuscatorExe("");
  EXPECT_FALSE(dotfuscator.IsModified());
  dotfuscator.SetDotfuscatorExe("/x");
  EXPECT_TRUE(dotfuscator.IsModified());
}

}  // namespace
}  // namespace quillon
