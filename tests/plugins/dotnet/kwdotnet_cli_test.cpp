// The .NET tool package through the quillon program, over a fake machine made in the run's
// sandbox: the shipped configuration finds the framework in the managed runtime's folder and
// the SDK through the machine registry, and each fake tool records what it was given.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apps/quillon/runner_fixture.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/support/fake_dotnet_machine.h"

namespace quillon::testing {
namespace {

// Letters outside hexadecimal digits, so no identifier or number in a log can hold them.
constexpr const char* kCanary = "QZXWVKRTJM";

class KWDotNetCliTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    environment_.push_back("QUILLON_MANAGED_RUNTIME_DIR=" + Path("sandbox/MANAGED_RUNTIME"));
    framework_ = Path("sandbox/MANAGED_RUNTIME/4.5");
    sdk_ = Path("sandbox/sdk");
    std::filesystem::create_directories(framework_);
    std::filesystem::create_directories(sdk_);
    WriteMachineValue("sdkInstallRootv4.0", sdk_);
  }

  // Writes a value of the framework key into the sandbox's machine registry, as the runner will
  // read it: the sandbox's folders stand in for this process's while it writes.
  void WriteMachineValue(const std::string& name, const std::string& text) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const std::string& entry : environment_) {
      if (entry.rfind("QUILLON_", 0) != 0) continue;
      const std::string variable = entry.substr(0, entry.find('='));
      const char* old = std::getenv(variable.c_str());
      saved.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(variable.c_str(), entry.substr(variable.size() + 1).c_str(), 1);
    }
    std::string value = text;
    value.push_back('\0');
    const bool written = NewRegistryStore()->WriteValue(TRegistryRoot::LocalMachine, "Software\\Microsoft\\.NETFramework",
                                                        name, TRegistryValue{REG_SZ, value});
    for (const auto& [variable, old] : saved) {
      if (old) {
        ::setenv(variable.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(variable.c_str());
      }
    }
    ASSERT_TRUE(written);
  }

  // A project of one list holding the given actions, written beside the test's other files.
  std::string Project(const std::string& name, const std::string& actions) {
    const std::string file = Path(name);
    std::ofstream(file, std::ios::binary)
        << "project\nbegin\n  projectid = {6A1D7F3E-2C4B-4E59-9B1A-0D5C3E7F8A21}\n  target\n  begin\n"
           "    name = Default\n    targetid = {0B8E2F4C-9D1A-4C37-8E65-2A7B9C1D3E4F}\n    rootaction\n    begin\n"
        << actions
        << "    end\n  end\n  variable\n  begin\n    name = Pw\n    variablescope = vtProject\n"
           "    variabletype = btPassword\n  end\nend\n";
    return file;
  }
  // The runner's arguments in a file of their own: the password's value, then the project.
  std::string Arguments(const std::string& project) {
    const std::string file = Path("run.args");
    std::ofstream(file) << "-var:Pw=" << kCanary << "\n" << project << "\n";
    return "@" + file;
  }

  std::string framework_;
  std::string sdk_;
};

TEST_F(KWDotNetCliTest, RunsTheToolsWithTheirDocumentedArguments) {
  const std::string gacutil = TFakeDotNetMachine::AddTool(sdk_, "gacutil.exe");
  const std::string regasm = TFakeDotNetMachine::AddTool(framework_, "Regasm.exe");
  const std::string compiler = TFakeDotNetMachine::AddTool(framework_, "aspnet_compiler.exe");
  const std::string project = Project("tools.tqp5",
                                      "      tgacinstallaction\n      begin\n        assemblypath = \"lib one.dll\"\n"
                                      "        force = true\n      end\n"
                                      "      tkwregasmaction\n      begin\n        assemblypath = %Pw%.dll\n"
                                      "        codebase = true\n      end\n"
                                      "      taspnetcompileraction\n      begin\n      end\n");
  const TRun run = Run(Arguments(project));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(gacutil), (std::vector<std::string>{"/f", "/i", "lib one.dll"}));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(regasm),
            (std::vector<std::string>{std::string(kCanary) + ".dll", "/codebase"}));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(compiler), (std::vector<std::string>{"-v", "/"}));
  // The password reached the tool, never the output.
  EXPECT_EQ(run.Out.find(kCanary), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err.find(kCanary), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("Parameters: \"*****.dll\" /codebase"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Command Line: aspnet_compiler.exe -v /"), std::string::npos) << run.Out;
}

TEST_F(KWDotNetCliTest, UsageTextFromTheIisToolFailsTheRun) {
  const std::string regiis = TFakeDotNetMachine::AddTool(framework_, "Aspnet_regiis.exe");
  TFakeDotNetMachine::Script(regiis, "ASP.NET REGISTRATION OPTIONS\n  -i  Install this version\n", "", 0);
  const std::string project = Project("regiis.tqp5",
                                      "      taspiisreggeneric\n      begin\n        options = -bogus\n"
                                      "        startdir = \"" + Path("") + "\"\n      end\n");
  const TRun run = Run(Arguments(project));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Run result: BUILDFAILED"), std::string::npos) << run.Out;
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(regiis), (std::vector<std::string>{"-bogus"}));
}

// SIGINT while a tool runs stops it at once, as the engine's own program actions stop: the run
// ends terminated and what the tool would have printed after its wait never comes.
TEST_F(KWDotNetCliTest, SigintStopsARunningTool) {
  const std::string regasm = framework_ + "/Regasm.exe";
  std::ofstream(regasm) << "#!/bin/sh\necho the tool started\nsleep 30\necho the tool finished\n";
  ::chmod(regasm.c_str(), 0755);
  const std::string project =
      Project("stop.tqp5", "      tkwregasmaction\n      begin\n        assemblypath = lib.dll\n      end\n");
  const pid_t child = Start(Arguments(project), "stop");
  WaitForOutput("stop", "the tool started");
  ::kill(child, SIGINT);
  // Generous for a loaded machine; unstopped, the tool sleeps 30 s.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    ended = ::waitpid(child, &status, WNOHANG) == child;
    if (!ended) ::usleep(50000);
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  const std::string out = ReadFile(Path("stop.out"));
  ASSERT_TRUE(ended) << out;
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 130) << out;
  EXPECT_NE(out.find("Run result: TERMINATED"), std::string::npos) << out;
  EXPECT_EQ(out.find("the tool finished"), std::string::npos) << out;
}

}  // namespace
}  // namespace quillon::testing
