// The compiler actions through the quillon program with the plug-ins it finds beside itself:
// real compiles of a hello world and of the Visual Studio 2003 fixture with the managed
// runtime's compiler standing in for csc.exe, a compiler that reports an error, and a password
// kept out of the output while it reaches the response file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/quillon/runner_fixture.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/support/fake_dotnet_machine.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// These tests start the runner as a separate process on a project file written for the test, and
// judge it by its exit status, its output and the files it leaves. The fixture prepares a
// sandboxed framework folder, an SDK folder and a registry value that leads to the SDK. A test
// then places a compiler there, either the managed runtime's own or a scripted fake, and passes
// the action's text through Arguments to Run. The password goes in as a variable with this fixed
// value, distinctive enough that finding it in any output means it was printed.
constexpr const char* kCanary = "QZXWVKRTJM";
constexpr const char* kRuntime = "/usr/lib/mono/4.5";

// The shell's "command -v" gives status 0 when it finds the program, and its own output is thrown
// away. The name goes into the command unquoted, so it has to be a plain word.
bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What the managed runtime's program prints, error output included.
std::string RunManaged(const std::string& program) {
  // The quotes let the path hold blanks, and "2>&1" puts exceptions printed by the program into
  // the compared text.
  const std::string command = "mono \"" + program + "\" 2>&1";
  std::string printed;
  // If the pipe cannot be opened the answer is an empty string, which fails the comparison in the
  // test.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) printed += buffer;
    ::pclose(pipe);
  }
  return printed;
}

class CompilerCliTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    // Has to come before WriteMachineValue, which takes its settings from the environment_ entries
    // collected so far.
    environment_.push_back("QUILLON_MANAGED_RUNTIME_DIR=" + Path("sandbox/MANAGED_RUNTIME"));
    framework_ = Path("sandbox/MANAGED_RUNTIME/4.5");
    sdk_ = Path("sandbox/sdk");
    std::filesystem::create_directories(framework_);
    std::filesystem::create_directories(sdk_);
    WriteMachineValue("sdkInstallRootv4.0", sdk_);
    project_ = Path("hello");
    // Compiles write beside the project, so they work on a copy and leave the fixture folder
    // unchanged.
    std::filesystem::copy(FixturesDir() + "/dotnet/compilers/hello", project_);
  }

  // Writes a registry value where the started runner will look for it. The store is opened in this
  // process, so the QUILLON_ variables meant for the runner are set here for the time of the write
  // and put back afterwards.
  void WriteMachineValue(const std::string& name, const std::string& text) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const std::string& entry : environment_) {
      if (entry.rfind("QUILLON_", 0) != 0) continue;
      const std::string variable = entry.substr(0, entry.find('='));
      const char* old = std::getenv(variable.c_str());
      // An unset variable is remembered as nullopt, apart from one set to an empty text, so that
      // it is unset again and not left empty.
      saved.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(variable.c_str(), entry.substr(variable.size() + 1).c_str(), 1);
    }
    // A REG_SZ value is stored with its terminating zero, which is added here.
    const bool written = NewRegistryStore()->WriteValue(TRegistryRoot::LocalMachine, "Software\\Microsoft\\.NETFramework",
                                                        name, TRegistryValue{REG_SZ, text + '\0'});
    // The environment is put back before the result is checked, because a failing ASSERT_TRUE
    // returns at once and would leave the settings in place for later tests.
    for (const auto& [variable, old] : saved) {
      if (old) {
        ::setenv(variable.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(variable.c_str());
      }
    }
    ASSERT_TRUE(written);
  }

  // The runner's arguments: the password's value, the project of one
  // list holding the actions.
  std::string Arguments(const std::string& actions) {
    const std::string project = Path("compile.tqp5");
    // The stream is a temporary, closed at the end of the statement, so the project is complete on
    // disk before the runner opens it. The actions are inserted as they are and must bring the
    // indentation and line breaks of the format.
    std::ofstream(project, std::ios::binary)
        << "project\nbegin\n  projectid = {6A1D7F3E-2C4B-4E59-9B1A-0D5C3E7F8A22}\n  target\n  begin\n"
           "    name = Default\n    targetid = {0B8E2F4C-9D1A-4C37-8E65-2A7B9C1D3E40}\n    rootaction\n    begin\n"
        << actions
        << "    end\n  end\n  variable\n  begin\n    name = Pw\n    variablescope = vtProject\n"
           "    variabletype = btPassword\n  end\nend\n";
    const std::string file = Path("run.args");
    // One argument per line: the variable, then the project. The returned "@" and file name make
    // the runner read its arguments from here, so the password is not on its command line.
    std::ofstream(file) << "-var:Pw=" << kCanary << "\n"
                        << project << "\n";
    return "@" + file;
  }
  // The path is quoted within the project text, as a temporary folder's name may hold characters
  // the format would otherwise read differently.
  std::string ProjectAction() const {
    return "      tkwcsprojcompileraction\n      begin\n        configname = Debug\n        projectfile = \"" + project_ +
           "/Hello.csproj\"\n      end\n";
  }

  std::string framework_;
  std::string sdk_;
  std::string project_;
};

TEST_F(CompilerCliTest, TheProjectCompilerBuildsAnAssemblyTheRuntimeRuns) {
  // A machine without the runtime skips the test, since a real compiler is needed to get an
  // assembly that runs.
  if (!OnPath("mono") || !std::filesystem::exists(std::string(kRuntime) + "/mcs.exe")) {
    GTEST_SKIP() << "the managed runtime (mono-devel) is not installed";
  }
  // The action looks for csc.exe in the framework folder, so the runtime's compiler is copied
  // there under that name. The resource tool keeps its name and goes into the SDK folder that the
  // registry value points to.
  std::filesystem::copy_file(std::string(kRuntime) + "/mcs.exe", framework_ + "/csc.exe");
  std::filesystem::copy_file(std::string(kRuntime) + "/resgen.exe", sdk_ + "/resgen.exe");
  const TRun run = Run(Arguments(ProjectAction()));
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Project Compiled OK."), std::string::npos) << run.Out;
  // Running the result proves more than the success message does: the assembly was written where
  // the Debug configuration puts it, and it loads.
  EXPECT_EQ(RunManaged(project_ + "/bin/Debug/Hello.exe"), "Hello from a compiled resource\n");
}

TEST_F(CompilerCliTest, TheCSharpCompilerBuildsAHelloWorldTheRuntimeRuns) {
  if (!OnPath("mono") || !std::filesystem::exists(std::string(kRuntime) + "/mcs.exe")) {
    GTEST_SKIP() << "the managed runtime (mono-devel) is not installed";
  }
  // Only the compiler is put in place here; this action is given one source file and no resources.
  std::filesystem::copy_file(std::string(kRuntime) + "/mcs.exe", framework_ + "/csc.exe");
  // Written into the project folder because the action below names World.cs without a path and
  // gives that folder as projectdir.
  std::ofstream(project_ + "/World.cs")
      << "public static class World\n{\n    public static void Main()\n    {\n"
         "        System.Console.WriteLine(\"Hello, world\");\n    }\n}\n";
  const std::string actions = "      tkwcsharpcompileraction\n      begin\n        files = World.cs\n"
                              "        outputfile = \"" + project_ + "/world.exe\"\n        projectdir = \"" +
                              project_ + "\"\n        target = Exe\n      end\n";
  const TRun run = Run(Arguments(actions));
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(RunManaged(project_ + "/world.exe"), "Hello, world\n");
}

TEST_F(CompilerCliTest, ACompilerErrorFailsTheRun) {
  const std::string csc = TFakeDotNetMachine::AddTool(framework_, "csc.exe");
  TFakeDotNetMachine::AddTool(sdk_, "resgen.exe");
  // Sets what the fake compiler prints and its exit code 1, so the run sees an ordinary compile
  // error without a real compiler.
  TFakeDotNetMachine::Script(csc, "Program.cs(3,5): error CS1002: ; expected\n", "", 1);
  const TRun run = Run(Arguments(ProjectAction()));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // The compiler's own message has to be passed on, not just the fact that the action failed.
  EXPECT_NE(run.Out.find("error CS1002"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Action Failed"), std::string::npos) << run.Out;
}

TEST_F(CompilerCliTest, APasswordReachesTheResponseFileButNeverTheOutput) {
  // The fake stays unscripted and the run succeeds, which leaves the response file as the thing to
  // examine.
  TFakeDotNetMachine::AddTool(framework_, "csc.exe");
  const std::string actions = "      tkwcsharpcompileraction\n      begin\n        defines = KEY=%Pw%\n"
                              "        files = Program.cs\n        projectdir = \"" + project_ + "\"\n      end\n";
  const TRun run = Run(Arguments(actions));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  std::ifstream in(project_ + "/kwresp.rsp", std::ios::binary);
  const std::string response((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The variable must be expanded here: the compiler needs the real value, so masking applies to
  // what is printed and not to this file. KEY=%Pw% thus becomes /define:KEY= followed by the
  // password.
  EXPECT_NE(response.find(std::string("/define:KEY=") + kCanary), std::string::npos) << response;
  EXPECT_EQ(run.Out.find(kCanary), std::string::npos) << run.Out;
  // Both streams are searched, since a leak into the error output would count just as much.
  EXPECT_EQ(run.Err.find(kCanary), std::string::npos) << run.Err;
}

struct MaskedFailureCase {
  const char* name;
  std::string action;  // @DIR@ for the test's folder
  // Only the text before the path; the test appends the folder and the mask itself.
  std::string message;  // the failure, as it names the path that holds the password
};

// Takes the parameter through WithParamInterface because CompilerCliTest already derives from the
// test base class. TestWithParam would bring in that base a second time.
class MaskedFailureTest : public CompilerCliTest, public ::testing::WithParamInterface<MaskedFailureCase> {};

// A failure that names a path the password is part of shows the path in its display form.
TEST_P(MaskedFailureTest, ThePasswordInAFailingPathIsMasked) {
  // Both compilers are present, for the C# and the J# case, so that the run fails at the path and
  // not at a missing tool.
  TFakeDotNetMachine::AddTool(framework_, "csc.exe");
  TFakeDotNetMachine::AddTool(framework_, "vjc.exe");
  // The start of a folder name, completed by %Pw% in the action. That folder is not created, so
  // opening or making a file in it fails with the password in the path.
  const std::string folder = Path("missing-");
  std::string action = GetParam().action;
  // Replaces each five-character marker until none is left. The loop ends because the inserted
  // path holds no marker of its own.
  for (std::size_t at; (at = action.find("@DIR@")) != std::string::npos;) action.replace(at, 5, folder);
  const TRun run = Run(Arguments(action));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // The path must still be recognizable up to the password, which shows as five asterisks:
  // "missing-*****". Checking only that the password is absent would also pass if the message were
  // missing.
  EXPECT_NE(run.Out.find(GetParam().message + folder + "*****"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find(kCanary), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err.find(kCanary), std::string::npos) << run.Err;
}

// One case fails on reading, where the project file cannot be opened, and one on writing, where
// the jcpa file cannot be created in projectdir. Each has its own message, so both have to take
// the masked form of the path.
INSTANTIATE_TEST_SUITE_P(
    Messages, MaskedFailureTest,
    ::testing::Values(
        MaskedFailureCase{"ProjectFileNotOpened",
                          "      tkwcsprojcompileraction\n      begin\n        configname = Debug\n"
                          "        projectfile = \"@DIR@%Pw%/Hello.csproj\"\n      end\n",
                          "Error Opening Project File : Cannot open file \""},
        MaskedFailureCase{"JcpaFileNotMade",
                          "      tkwjsharpcompileraction\n      begin\n        files = a.jsl\n"
                          "        jcpa = \"com.x\\=Ax\"\n        projectdir = \"@DIR@%Pw%\"\n      end\n",
                          "Could not create the jcpa file: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::testing
