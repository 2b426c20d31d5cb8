// Starting managed executables through a host: a CIL image runs through the host command with
// its own arguments after it, a native image still fails with the system's text, and a script
// by an ".exe" name runs directly.
#include "core/process/managed_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/process/process.h"
#include "core/utils/temp_folder.h"
#include "core/versioninfo/pe_image_bytes.h"
#include "platform/environment.h"

namespace quillon {
namespace {

class ManagedLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A host that prints what it was given, one argument a line.
    host_ = folder_.Write("host.sh", "#!/bin/sh\nprintf 'host:%s\\n' \"$@\"\n");
    ::chmod(host_.c_str(), 0755);
    std::string error;
    ASSERT_TRUE(TProcessEnvironment::TrySet(kManagedHostVariable, host_ + " --debug", error)) << error;
  }
  void TearDown() override {
    std::string error;
    TProcessEnvironment::TryUnset(kManagedHostVariable, error);
  }

  std::vector<std::string> Run(const std::string& program, const std::string& params) {
    TKWProcess process;
    process.SetExecutable(program);
    process.SetParams(params);
    TStringList output;
    process.ExecuteToOutput(output);
    return std::vector<std::string>(output.begin(), output.end());
  }

  testing::TempFolder folder_;
  std::string host_;
};

TEST_F(ManagedLaunchTest, AManagedImageRunsThroughTheHost) {
  const std::string tool = folder_.Write("my tool.exe", testing::PeImageBytes(true));
  EXPECT_EQ(Run(tool, "/i \"a b.dll\""),
            (std::vector<std::string>{"host:--debug", "host:" + tool, "host:/i", "host:a b.dll"}));
}

TEST_F(ManagedLaunchTest, ANativeImageFailsWithTheSystemsText) {
  const std::string tool = folder_.Write("native.exe", testing::PeImageBytes(false));
  ::chmod(tool.c_str(), 0755);
  try {
    Run(tool, "");
    FAIL() << "a native image started";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Exec format error"), std::string::npos) << e.what();
  }
}

TEST_F(ManagedLaunchTest, AScriptByAnExeNameRunsDirectly) {
  const std::string tool = folder_.Write("x.exe", "#!/bin/sh\necho direct $1\n");
  ::chmod(tool.c_str(), 0755);
  EXPECT_EQ(Run(tool, "one"), (std::vector<std::string>{"direct one"}));
}

TEST(ManagedLaunchRouteTest, WithoutAHostCommandMonoRunsTheImage) {
  testing::TempFolder folder;
  const std::string tool = folder.Write("gacutil.exe", testing::PeImageBytes(true));
  std::string error;
  TProcessEnvironment::TryUnset(kManagedHostVariable, error);
  TSpawnOptions options;
  options.Program = tool;
  options.Arguments = {tool, "/l"};
  RouteManagedExecutable(options);
  EXPECT_EQ(options.Program, "mono");
  EXPECT_EQ(options.Arguments, (std::vector<std::string>{"mono", tool, "/l"}));
  // A bare name is left to the search along PATH.
  TSpawnOptions bare;
  bare.Program = "gacutil.exe";
  bare.Arguments = {"gacutil.exe"};
  RouteManagedExecutable(bare);
  EXPECT_EQ(bare.Program, "gacutil.exe");
}

}  // namespace
}  // namespace quillon
