// Reading an MSBuild project for the pages: targets and property names with and without
// imports, projects with and without MSBuild's namespace, an import cycle, and a missing file.
#include "plugins/dotnet/msbuild/msbuild_project_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/base/exception.h"
#include "core/utils/temp_folder.h"

namespace quillon::testing {
namespace {

// Writes small project files into a temporary folder and checks the target and property names read
// from them. The flag passed to the name getters decides whether imported files contribute. Lists
// come back as text joined by line breaks, with the project's own names before the imported ones.
class MSBuildProjectInfoTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.Path() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  TempFolder folder_;
};

// The two files import each other, so following imports must end by itself. Build and Shared occur
// twice but are listed once, at their first position. The broken and the absent import are passed
// over without losing the rest.
TEST_F(MSBuildProjectInfoTest, ImportsAreFollowedRelativeToTheProject) {
  Write("a.targets", "<Project><Import Project=\"main.proj\"/><Target Name=\"FromA\"/>"
                     "<PropertyGroup><A/><Shared/></PropertyGroup></Project>");
  Write("broken.targets", "<Project");
  const std::string project = Write(
      "main.proj", "<Project DefaultTargets=\"Build;Test\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
                   "<PropertyGroup Condition=\"x\"><Shared>1</Shared><Own/></PropertyGroup>"
                   "<Import Project=\"a.targets\"/><Import Project=\"broken.targets\"/><Import Project=\"none.targets\"/>"
                   "<Target Name=\"Build\"/><Target Name=\"Build\"/><Target Name=\"Test\"/></Project>");
  TMSBuildProjectInfo info("v4.0", project);
  EXPECT_EQ(info.GetTargetNames(false), "Build\r\nTest");
  EXPECT_EQ(info.GetTargetNames(true), "Build\r\nTest\r\nFromA");
  EXPECT_EQ(info.GetPropertyNames(false), "Shared\r\nOwn");
  EXPECT_EQ(info.GetPropertyNames(true), "Shared\r\nOwn\r\nA");
  EXPECT_EQ(info.GetDefaultTargets(), "Build;Test");
}

// Unlike an import, the project itself must exist and parse; either failure throws from the
// constructor.
TEST_F(MSBuildProjectInfoTest, MissingAndUnreadableProjects) {
  try {
    TMSBuildProjectInfo info("v4.0", folder_.Path() + "/none.proj");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "File not found at project path.");
  }
  EXPECT_THROW(TMSBuildProjectInfo("v4.0", Write("bad.proj", "<Project")), Exception);
}

}  // namespace
}  // namespace quillon::testing
