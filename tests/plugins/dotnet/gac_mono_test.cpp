// GAC Install and Uninstall with the managed runtime's own gacutil.exe, found through the
// shipped configuration over a registry naming the runtime's folders, on an assembly built and
// signed here, into a cache under the test's folder (never the system's). A smoke test: the
// runtime's tool is not the one the actions were written for. Skipped without mono.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/dotnet/dotnet_framework_service.h"
#include "core/process/process.h"
#include "platform/registry_store.h"
#include "platform/special_folders_sandbox.h"
#include "plugins/dotnet/gac_actions.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

constexpr const char* kRuntime = "/usr/lib/mono";

// Looks in three fixed folders and does not read the PATH variable, so a program installed
// elsewhere counts as absent and the test is skipped.
bool OnPath(const std::string& program) {
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    if (std::filesystem::exists(std::string(folder) + program)) return true;
  }
  return false;
}

// Runs a program to its end; its exit code.
uint32_t RunTool(const std::string& program, const std::string& params, const std::string& folder) {
  // The start folder matters because callers pass bare file names such as key.snk. The output is
  // collected and then dropped; callers judge by the exit code alone.
  TKWProcess process;
  process.SetExecutable(program);
  process.SetParams(params);
  process.SetStartDir(folder);
  TStringList output;
  return process.ExecuteToOutput(output);
}

// A root that does not exist counts as not holding the file, so the check works before an install
// and after an uninstall that removed the folders. The search covers all levels because the cache
// puts an assembly in nested folders.
bool CacheHolds(const std::string& root, const std::string& file) {
  std::error_code error;
  if (!std::filesystem::exists(root, error)) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
    if (entry.path().filename() == file) return true;
  }
  return false;
}

// The text is taken by value so that the terminating zero of a registry string can be appended to
// the copy.
void WriteFrameworkKey(const std::string& name, std::string text) {
  text.push_back('\0');
  ASSERT_TRUE(NewRegistryStore()->WriteValue(TRegistryRoot::LocalMachine, "Software\\Microsoft\\.NETFramework", name,
                                             TRegistryValue{REG_SZ, text}));
}

class GacMonoTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    if (!OnPath("mono") || !OnPath("mcs") || !OnPath("sn") || !std::filesystem::exists(std::string(kRuntime) + "/4.5/gacutil.exe")) {
      // Skipping returns from here before the base SetUp and before the service is replaced.
      // TearDown still runs, which is why it consults installed_.
      GTEST_SKIP() << "the managed runtime (mono-devel) is not installed";
    }
    DotNetActionTest::SetUp();
    // Both registry values must be in place before Refresh below, which is when the service is
    // made to gather its data. The SDK value's suffix is what the test later sees as version
    // "v4.0".
    WriteFrameworkKey("InstallRoot", kRuntime);
    WriteFrameworkKey("sdkInstallRootv4.0", std::string(kRuntime) + "/4.5");
    TDotNetFrameWorkSources sources = DefaultDotNetFrameWorkSources();
    sources.ConfigFolder = FixturesDir() + "/../../apps/";
    auto service = std::make_shared<TDotNetFrameWorkInfoService>(sources);
    service->Refresh();
    // Swaps the process-wide service and keeps the previous one, so that TearDown can put it back
    // for the tests that follow.
    saved_ = SetDotNetFrameWorkInfoService(service);
    installed_ = true;
  }
  void TearDown() override {
    if (installed_) SetDotNetFrameWorkInfoService(saved_);
    DotNetActionTest::TearDown();
  }

  // As a member it exists before SetUp writes to the registry and lasts until after TearDown.
  SpecialFoldersSandbox sandbox_;
  std::shared_ptr<IDotNetFrameWorkInfoService> saved_;
  bool installed_ = false;
};

TEST_F(GacMonoTest, InstallsIntoTheGivenRootAndUninstallsByName) {
  const std::string dir = folder_.Path();
  folder_.Write("QuillonGacProbe.cs", "public class QuillonGacProbe { public int Answer() { return 42; } }\n");
  // The global cache accepts just assemblies with a strong name, so a key is made first and the
  // compiler signs with it. Both steps are fatal checks, since nothing after them can work without
  // their files.
  ASSERT_EQ(RunTool("sn", "-q -k key.snk", dir), 0u);
  ASSERT_EQ(RunTool("mcs", "-nologo -target:library -keyfile:key.snk -out:QuillonGacProbe.dll QuillonGacProbe.cs", dir),
            0u);
  // The space in the folder's name is deliberate for the quoting: the extra parameters must carry
  // their own quotes, as the two calls below write them.
  const std::string root = dir + "/gac root";

  auto install = Start<TGACInstallAction>();
  EXPECT_EQ(install->GetSDKVersion(), "v4.0");
  install->SetAssemblyPath("%Dir%/QuillonGacProbe.dll");
  install->SetExtraCmdLineParamsAtEnd("-root \"" + root + "\"");
  EXPECT_TRUE(Hooks(*install).Run()) << Log();
  // This check gives the last one its meaning: the file has to be seen in the cache first, or its
  // absence after the uninstall would prove nothing.
  EXPECT_TRUE(CacheHolds(root, "QuillonGacProbe.dll")) << Log();

  auto uninstall = Start<TGACUninstallAction>();
  // Uninstalling goes by the bare assembly name, without folder or extension, and needs the same
  // root as the install to find the entry.
  uninstall->SetAssemblyName("QuillonGacProbe");
  uninstall->SetExtraCmdLineParamsAtEnd("-root \"" + root + "\"");
  EXPECT_TRUE(Hooks(*uninstall).Run()) << Log();
  EXPECT_FALSE(CacheHolds(root, "QuillonGacProbe.dll")) << Log();
}

}  // namespace
}  // namespace quillon::testing
