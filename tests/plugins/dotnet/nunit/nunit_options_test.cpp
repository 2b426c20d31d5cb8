// The NUnit option object: its stored keys, the 2.6 runner found through NUnit's file
// associations (looked for again on every read while none is found), and its option page.
#include "plugins/dotnet/nunit/nunit_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/design/fake_design_host.h"
#include "core/options/option_round_trip.h"
#include "core/utils/temp_folder.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/pages/nunit_options_frame.h"

namespace quillon {
namespace {

using testing::OptionRoundTripTest;

class NUnitOptionsTest : public testing::OptionsFixture {
 protected:
  NUnitOptionsTest() {
    ::setenv("QUILLON_USER_REGISTRY_DIR", (folder_.Path() + "/registry/user").c_str(), 1);
    ::setenv("QUILLON_MACHINE_REGISTRY_DIR", (folder_.Path() + "/registry/machine").c_str(), 1);
    store_ = NewRegistryStore();
  }
  ~NUnitOptionsTest() override {
    ::unsetenv("QUILLON_USER_REGISTRY_DIR");
    ::unsetenv("QUILLON_MACHINE_REGISTRY_DIR");
  }
  void Associate(const std::string& key, const std::string& command) {
    ASSERT_TRUE(store_->WriteValue(TRegistryRoot::ClassesRoot, key, "", {REG_SZ, command + '\0'}));
  }
  std::string File(const std::string& name) {
    const std::string path = folder_.Path() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "program";
    return path;
  }

  testing::TempFolder folder_;
  std::shared_ptr<IRegistryStore> store_;
};

constexpr const char* kApplicationKey = "Applications\\nunit.exe\\shell\\Open\\command";

TEST_F(NUnitOptionsTest, TheRunnerBesideTheAssociatedProgramIsFoundWhenBothExist) {
  const std::string program = File("bin/nunit.exe");
  Associate(kApplicationKey, "\"" + program + "\" \"%1\"");
  TKWNUnitOptions options;
  EXPECT_EQ(options.GetNUnitLocation(), "");  // no console beside it yet
  const std::string runner = File("bin/nunit-console.exe");
  EXPECT_EQ(options.GetNUnitLocation(), runner);  // every read looks again while none is found
  EXPECT_FALSE(options.IsModified());
}

TEST_F(NUnitOptionsTest, TheProjectAssociationIsTheSecondChoice) {
  const std::string program = File("p/nunit.exe");
  const std::string runner = File("p/nunit-console.exe");
  Associate("NUnitTestProject\\shell\\Open\\command", "\"" + program + "\" \"%1\"");
  TKWNUnitOptions options;
  EXPECT_EQ(options.GetNUnitLocation(), runner);
}

TEST_F(NUnitOptionsTest, WithoutAnAssociationNothingIsFoundEveryTime) {
  TKWNUnitOptions options;
  EXPECT_EQ(options.GetNUnitLocation(), "");
  EXPECT_EQ(options.GetNUnitLocation(), "");
  options.SetNUnitLocation("/opt/nunit/nunit-console.exe");
  EXPECT_TRUE(options.IsModified());
  options.SetNUnit30Location("/opt/nunit/nunit-console.exe");  // the same path is stored too
  EXPECT_EQ(options.GetNUnit30Location(), "/opt/nunit/nunit-console.exe");
}

TEST(NUnitAssociation, CommandsAreCleanedAsAssociationsWriteThem) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder.Path() + "/b");
  std::ofstream(folder.Path() + "/b/nunit.exe") << "x";
  std::ofstream(folder.Path() + "/b/nunit-console.exe") << "x";
  const std::string runner = folder.Path() + "/b/nunit-console.exe";
  EXPECT_EQ(nunit_options::RunnerOfAssociation("\"" + folder.Path() + "/b/nunit.exe\" \"%1\""), runner);
  EXPECT_EQ(nunit_options::RunnerOfAssociation("  " + folder.Path() + "/b/nunit.exe  "), runner);
  EXPECT_EQ(nunit_options::RunnerOfAssociation("\"" + folder.Path() + "/b/other.exe\" \"%1\""), "");
  EXPECT_EQ(nunit_options::RunnerOfAssociation(""), "");
}

TEST_F(NUnitOptionsTest, BothLocationsAreStored) {
  EXPECT_EQ(OptionRoundTripTest::SavedAfterLoading<TKWNUnitOptions>(
                "NUnitLocation=/a/nunit-console.exe\r\nNUnit30Location=/b/n3.exe\r\n"),
            "NUnitLocation=/a/nunit-console.exe\r\nNUnit30Location=/b/n3.exe\r\n");
}

TEST_F(NUnitOptionsTest, RegisteredItIsFoundAndItsPageEditsBothLocations) {
  EXPECT_EQ(nunit_options::NUnitOptions(), nullptr);
  nunit_options::RegisterOptions(true);
  auto options = nunit_options::NUnitOptions();
  ASSERT_NE(options, nullptr);
  options->SetNUnit30Location("/n3/nunit3-console.exe");
  testing::ScopedFileDialogs host;
  TNUnitOptionsFrame page;
  auto* object = dynamic_cast<IKWOptionsObject*>(options.get());
  ASSERT_NE(object, nullptr);
  page.ReadOptions(*object);
  EXPECT_EQ(page.NUnit30Location.Text, "/n3/nunit3-console.exe");
  host.dialogs->answer = {true, {"/n2/nunit-console.exe"}, 1};
  page.BrowseNUnit26();
  EXPECT_EQ(host.dialogs->requests.at(0).Filter, "NUnit 2.6 (nunit-console.exe)|nunit-console.exe");
  EXPECT_EQ(host.dialogs->requests.at(0).Title, "Select File");
  page.WriteOptions(*object);
  EXPECT_EQ(options->GetNUnitLocation(), "/n2/nunit-console.exe");
}

}  // namespace
}  // namespace quillon
