// The fixture of the project compiler tests: a fake .NET machine with a framework and its SDK
// whose tools are the recording fake, a registry of the test's own, and helpers that write
// Visual Studio 2002/2003 project files in their published layout.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "plugins/dotnet/compilers/managed_compiler_action.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {

class ProjectCompilerTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    ::setenv("QUILLON_USER_REGISTRY_DIR", (folder_.Path() + "/registry/user").c_str(), 1);
    ::setenv("QUILLON_MACHINE_REGISTRY_DIR", (folder_.Path() + "/registry/machine").c_str(), 1);
    DotNetActionTest::SetUp();
    machine_.AddFramework("v4.0", true);
    machine_.Install();
    csc_ = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "csc.exe");
    resgen_ = TFakeDotNetMachine::AddTool(machine_.SdkFolder("v4.0"), "resgen.exe");
    project_ = folder_.Path() + "/proj";
    std::filesystem::create_directories(project_);
  }
  void TearDown() override {
    DotNetActionTest::TearDown();
    ::unsetenv("QUILLON_USER_REGISTRY_DIR");
    ::unsetenv("QUILLON_MACHINE_REGISTRY_DIR");
  }

  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = project_ + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(project_ + "/" + relative); }

  // A C# project of the published layout: settings attributes, the configurations, the
  // references and the files given as element texts.
  static std::string CSharpProject(const std::string& settings, const std::string& configs,
                                   const std::string& references, const std::string& files,
                                   const std::string& element = "CSHARP") {
    return "<VisualStudioProject>\n  <" + element +
           " ProjectType = \"Local\" ProductVersion = \"7.10.3077\" SchemaVersion = \"2.0\">\n"
           "    <Build>\n      <Settings AssemblyName = \"App\" OutputType = \"Exe\" RootNamespace = \"App\" " +
           settings + ">\n" + configs + "      </Settings>\n      <References>\n" + references +
           "      </References>\n    </Build>\n    <Files>\n      <Include>\n" + files +
           "      </Include>\n    </Files>\n  </" + element + ">\n</VisualStudioProject>\n";
  }
  static std::string DebugConfig(const std::string& extra = "") {
    return "        <Config Name = \"Debug\" OutputPath = \"bin\\Debug\\\" DebugSymbols = \"true\" " + extra +
           " />\n";
  }
  static std::string CompileFile(const std::string& file) {
    return "        <File RelPath = \"" + file + "\" BuildAction = \"Compile\" />\n";
  }

  std::string csc_;
  std::string resgen_;
  std::string project_;
};

}  // namespace quillon::testing
