/*
 * Tests the accessor that creates the process-wide framework service on its first call and answers
 * that same service afterwards. Each test empties the slot first and puts the earlier service back
 * at the end. No configuration file lies beside the test program, so a first call that finds a
 * root must throw, while one without a root must not.
 */
#include "core/dotnet/dotnet_framework.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/exception.h"
#include "core/utils/path_utils.h"
#include "platform/registry_store.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

// The process-wide service over the program's folder, the sandbox's registry and its managed
// runtime folder.
class DotNetFrameWorkAccessorTest : public ::testing::TestWithParam<bool> {
 protected:
  // Clearing the slot forces the next call to build a new service. The previous one is returned by
  // the setter and kept for the destructor.
  DotNetFrameWorkAccessorTest() : saved_(SetDotNetFrameWorkInfoService(nullptr)) {}
  ~DotNetFrameWorkAccessorTest() override { SetDotNetFrameWorkInfoService(saved_); }

  SpecialFoldersSandbox sandbox_;
  std::shared_ptr<IDotNetFrameWorkInfoService> saved_;
};

TEST_P(DotNetFrameWorkAccessorTest, TheFirstCallReadsTheProgramsFileAndALaterOneAnswersTheServiceAsItStands) {
  const bool fromRegistry = GetParam();
  const std::string root = sandbox_.Root() + "/frameworks";
  std::filesystem::create_directories(root + "/4.5");
  if (fromRegistry) {
    std::string text = root;
    // Registry strings are stored with their terminating null, so it is added to the text
    // explicitly.
    text.push_back('\0');
    ASSERT_TRUE(NewRegistryStore()->WriteValue(TRegistryRoot::LocalMachine, "Software\\Microsoft\\.NETFramework",
                                               "InstallRoot", TRegistryValue{REG_SZ, text}));
  } else {
    // With no registry value, the existence of this folder is what gives the service a root.
    std::filesystem::create_directories(SpecialFolderPath(TSpecialFolder::ManagedRuntimeLibrary));
  }
  const std::string config = TPathUtils::GetAppPath() + "DotNetConfig.xml";
  ASSERT_FALSE(std::filesystem::exists(config)) << "the tests' folder holds no configuration";
  try {
    DotNetFrameWorkInfoService();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ".NET Configuration File " + config + " not found. You may need to reinstall Tessera");
  }
  // The file is still absent, so another refresh would throw again. The second call succeeds
  // because the service was kept despite the failure, and it is answered without being refreshed.
  auto service = DotNetFrameWorkInfoService();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->GetInstalledFrameWorkCount(), 0);
  EXPECT_EQ(DotNetFrameWorkInfoService(), service);
}

INSTANTIATE_TEST_SUITE_P(Roots, DotNetFrameWorkAccessorTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Registry" : "ManagedRuntimeFolder"; });

TEST(DotNetFrameWorkAccessorNoRootTest, WithoutAnyRootTheServiceIsEmptyAndNothingIsRead) {
  SpecialFoldersSandbox sandbox;
  auto saved = SetDotNetFrameWorkInfoService(nullptr);
  // The configuration is absent here too, but with no root the service does not look for it.
  auto service = DotNetFrameWorkInfoService();
  EXPECT_EQ(service->GetInstalledFrameWorkCount(), 0);
  EXPECT_FALSE(service->GetHighestFramework());
  SetDotNetFrameWorkInfoService(saved);
}

}  // namespace
}  // namespace quillon
