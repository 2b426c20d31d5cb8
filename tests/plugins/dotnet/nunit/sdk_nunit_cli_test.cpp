// The SDK tool, IL assembler, manifest, resource, GAC and NUnit actions through the quillon
// program with the plug-ins it finds beside itself: the fake machine's framework folder holds
// copies of the runtime's sn, ilasm, resgen, al and gacutil and a fake mage.exe, and NUnit's
// association names a fake console that writes a passing result. Resources are compiled,
// linked into a signed assembly and installed in a cache under the test's folder. Skipped
// without mono.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "apps/quillon/runner_fixture.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/support/fake_dotnet_machine.h"

namespace quillon::testing {
namespace {

// Letters outside hexadecimal digits, so no identifier or number in a log can hold them.
constexpr const char* kPasswordCanary = "QZXWVKRTJM";
constexpr const char* kRuntime = "/usr/lib/mono/4.5/";
constexpr const char* kRuntimeTools[] = {"sn.exe", "ilasm.exe", "resgen.exe", "al.exe", "gacutil.exe"};

bool CacheHolds(const std::string& root, const std::string& file) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
    if (entry.path().filename() == file) return true;
  }
  return false;
}

class SdkNUnitCliTest : public RunnerTest {
 protected:
  void SetUp() override {
    for (const char* tool : kRuntimeTools) {
      if (!std::filesystem::exists("/usr/bin/mono") || !std::filesystem::exists(std::string(kRuntime) + tool)) {
        GTEST_SKIP() << "the managed runtime (mono-devel) is not installed";
      }
    }
    RunnerTest::SetUp();
    environment_.push_back("QUILLON_MANAGED_RUNTIME_DIR=" + Path("sandbox/MANAGED_RUNTIME"));
    framework_ = Path("sandbox/MANAGED_RUNTIME/4.5");
    std::filesystem::create_directories(framework_);
    for (const char* tool : kRuntimeTools) {
      std::filesystem::copy_file(std::string(kRuntime) + tool, framework_ + "/" + tool);
    }
    mage_ = TFakeDotNetMachine::AddTool(framework_, "mage.exe");
    // As with the runtime, the SDK tools lie in the framework folder.
    WriteRegistryText(TRegistryRoot::LocalMachine, "Software\\Microsoft\\.NETFramework", "sdkInstallRootv4.0",
                      framework_);
    std::filesystem::create_directories(Path("nunit"));
    std::ofstream(Path("nunit/nunit.exe")) << "the GUI runner";
    console_ = Path("nunit/nunit-console.exe");
    std::filesystem::copy_file(FixturesDir() + "/dotnet/nunit/fake_nunit_console.sh", console_);
    std::ofstream(console_ + ".result") << "<test-results date='2020-01-02' time='03:04:05'><test-suite><results>"
                                           "<test-case name='T.One' executed='True' success='True' time='0.250'/>"
                                           "<test-case name='T.Two' executed='True' success='True' time='0.125'/>"
                                           "</results></test-suite></test-results>";
    WriteRegistryText(TRegistryRoot::ClassesRoot, "Applications\\nunit.exe\\shell\\Open\\command", "",
                      "\"" + Path("nunit/nunit.exe") + "\" \"%1\"");
  }

  // Writes a text value into the sandbox's registry as the runner will read it: the sandbox's
  // folders stand in for this process's while it writes.
  void WriteRegistryText(TRegistryRoot root, const std::string& key, const std::string& name, std::string text) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const std::string& entry : environment_) {
      if (entry.rfind("QUILLON_", 0) != 0) continue;
      const std::string variable = entry.substr(0, entry.find('='));
      const char* old = std::getenv(variable.c_str());
      saved.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(variable.c_str(), entry.substr(variable.size() + 1).c_str(), 1);
    }
    text.push_back('\0');
    const bool written = NewRegistryStore()->WriteValue(root, key, name, TRegistryValue{REG_SZ, text});
    for (const auto& [variable, old] : saved) {
      if (old) {
        ::setenv(variable.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(variable.c_str());
      }
    }
    ASSERT_TRUE(written);
  }

  std::string Project(const std::string& actions) {
    std::ofstream(Path("sdk.tqp5"), std::ios::binary)
        << "project\nbegin\n  projectid = {6A1D7F3E-2C4B-4E59-9B1A-0D5C3E7F8A21}\n  target\n  begin\n"
           "    name = Default\n    targetid = {0B8E2F4C-9D1A-4C37-8E65-2A7B9C1D3E4F}\n    rootaction\n    begin\n"
        << actions
        << "    end\n  end\n  variable\n  begin\n    name = Pw\n    variablescope = vtProject\n"
           "    variabletype = btPassword\n  end\nend\n";
    return Path("sdk.tqp5");
  }
  std::string Arguments(const std::string& project) {
    const std::string file = Path("run.args");
    std::ofstream(file) << "-var:Pw=" << kPasswordCanary << "\n"
                        << "-export:" << Path("run.txt") << "\n"
                        << project << "\n";
    return "@" + file;
  }

  std::string framework_;
  std::string mage_;
  std::string console_;
};

TEST_F(SdkNUnitCliTest, KeyPairAssemblerAndNUnitRunAndTheManifestPasswordStaysMasked) {
  const std::string dir = Path("");
  std::ofstream(Path("hello.il")) << ".assembly extern mscorlib {}\n.assembly hello {}\n"
                                     ".method static void Main() {\n  .entrypoint\n  ret\n}\n";
  const std::string project = Project(
      "      tsngeneratekeypair\n      begin\n        outputfile = \"" + dir +
      "key.snk\"\n      end\n"
      "      tkwmsilassembleraction\n      begin\n        sourcefile = \"" +
      dir +
      "hello.il\"\n"
      "        outputfile = \"" +
      dir +
      "hello.exe\"\n      end\n"
      "      tkwnunitaction\n      begin\n        useprojectfile = false\n"
      "        assemblies = \"" +
      dir +
      "tests.dll\" +\r\n          \"\"\r\n      end\n"
      "      tkwmageaction\n      begin\n        projectpath = \"" +
      dir +
      "\"\n        projectname = App\n"
      "        applicationfilespath = bin\n        certificate = c.pfx\n        certpassword = %Pw%\n      end\n");
  const TRun run = Run(Arguments(project));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(std::filesystem::exists(Path("key.snk"))) << run.Out;
  EXPECT_TRUE(std::filesystem::exists(Path("hello.exe"))) << run.Out;
  EXPECT_NE(run.Out.find("Command line : ilasm"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Command Line: \"" + dir + "tests.dll\" /xml=\""), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("-Password ****"), std::string::npos) << run.Out;
  // The warning names the tool whose command line holds the password, not a mask.
  EXPECT_NE(run.Out.find("The command line of " + mage_ + " holds the value of password variable Pw;"),
            std::string::npos)
      << run.Out;
  const std::vector<std::string> mageArguments = TFakeDotNetMachine::RecordedArguments(mage_);
  const auto password = std::find(mageArguments.begin(), mageArguments.end(), "-Password");
  ASSERT_NE(password, mageArguments.end()) << run.Out;
  ASSERT_NE(password + 1, mageArguments.end());
  EXPECT_EQ(password[1], kPasswordCanary);  // the tool has it in clear
  const std::string log = ReadFile(Path("run.txt"));
  for (const std::string& text : {run.Out, run.Err, log}) {
    EXPECT_EQ(text.find(kPasswordCanary), std::string::npos) << text;
  }
  // The runner's temporary result was read and deleted. (The metrics the run sends have no
  // reader in the program; the action's tests check them on a recording context.)
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Path("sandbox/TEMP"), error)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("KWN")) << entry.path();
  }
}

TEST_F(SdkNUnitCliTest, ResourcesAreCompiledLinkedSignedAndInstalledInAPrivateCache) {
  const std::string dir = Path("");
  const std::string root = dir + "gacroot";
  std::ofstream(Path("strings.txt")) << "greeting=hello\n";
  const std::string project = Project(
      "      tsngeneratekeypair\n      begin\n        outputfile = \"" + dir + "key.snk\"\n      end\n"
      "      tkwresgenaction\n      begin\n        inputfiles = \"strings.txt\" +\r\n          \"\"\r\n"
      "        outputfile = strings.resources\n        workingdirectory = \"" + dir + "\"\n      end\n"
      "      talgenerical\n      begin\n"
      "        options = \"/out:Strings.dll /embed:strings.resources /keyfile:key.snk /version:1.2.3.4\"\n"
      "        startdir = \"" + dir + "\"\n      end\n"
      "      tgacinstallaction\n      begin\n        assemblypath = \"" + dir + "Strings.dll\"\n"
      "        extracmdlineparamsatend = \"-root " + root + "\"\n      end\n");
  const TRun run = Run(Arguments(project));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(std::filesystem::exists(Path("strings.resources"))) << run.Out;
  EXPECT_TRUE(std::filesystem::exists(Path("Strings.dll"))) << run.Out;
  // Only a signed assembly enters a cache: the key, the resources and the link all took.
  EXPECT_TRUE(CacheHolds(root, "Strings.dll")) << run.Out;
}

// A console that cannot start leaves no temporary result file behind, run after run.
TEST_F(SdkNUnitCliTest, AConsoleThatCannotStartLeavesNoResultFile) {
  std::filesystem::remove(console_);
  std::filesystem::create_directories(Path("sandbox/TEMP"));
  const std::string project = Project("      tkwnunitaction\n      begin\n        useprojectfile = false\n"
                                      "        assemblies = \"" + Path("") + "tests.dll\"\n      end\n");
  for (int attempt = 0; attempt < 2; ++attempt) {
    const TRun run = Run(Arguments(project));
    EXPECT_NE(run.Status, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Failed action: NUnit"), std::string::npos) << run.Out;
    // The result file was chosen: the command line names it.
    EXPECT_NE(run.Out.find("/xml=\"" + Path("sandbox/TEMP/KWN")), std::string::npos) << run.Out;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Path("sandbox/TEMP"), error)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("KWN")) << entry.path();
  }
}

}  // namespace
}  // namespace quillon::testing
