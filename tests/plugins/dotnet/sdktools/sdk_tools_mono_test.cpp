// The SDK tool and IL assembler actions with the managed runtime's own sn, al, resgen and ilasm,
// found through the shipped configuration over a registry naming the runtime's "4.5" folder as
// framework and SDK. Smoke tests, not oracles: the runtime's tools are not the ones the actions
// were written for (its resgen has no "/str:", its ilasm exits 0 for a missing file). Skipped
// without mono.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "core/dotnet/dotnet_framework_service.h"
#include "core/process/process.h"
#include "platform/registry_store.h"
#include "platform/special_folders_sandbox.h"
#include "plugins/dotnet/sdktools/al_action.h"
#include "plugins/dotnet/sdktools/msil_assembler_action.h"
#include "plugins/dotnet/sdktools/resgen_action.h"
#include "plugins/dotnet/sdktools/sn_actions.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// Has no trailing slash, since its users append "/4.5". The same text is written to the registry
// as the install root.
constexpr const char* kRuntime = "/usr/lib/mono";

bool RuntimeHas(const std::string& tool) { return std::filesystem::exists(std::string(kRuntime) + "/4.5/" + tool); }

// Runs a program to its end; its exit code and output.
uint32_t RunProgram(const std::string& program, const std::string& params, const std::string& folder,
                    std::string* output = nullptr) {
  TKWProcess process;
  process.SetExecutable(program);
  process.SetParams(params);
  process.SetStartDir(folder);
  TStringList lines;
  const uint32_t code = process.ExecuteToOutput(lines);
  // The output is optional: building a library needs just the exit code, while the assembler test
  // also reads what the program printed.
  if (output) *output = lines.Text();
  return code;
}

// The text is taken by value because a terminating null is appended to it, as REG_SZ data is
// stored with one. A failed ASSERT leaves this helper only; the test is marked as failed, but the
// calling SetUp goes on.
void WriteFrameworkKey(const std::string& name, std::string text) {
  text.push_back('\0');
  ASSERT_TRUE(NewRegistryStore()->WriteValue(TRegistryRoot::LocalMachine, "Software\\Microsoft\\.NETFramework", name,
                                             TRegistryValue{REG_SZ, text}));
}

// Replaces the process-wide framework service with one that finds the installed runtime, so the
// actions locate real tools in their usual way. The earlier service is kept in saved_ and put back
// afterwards, otherwise later tests in the same process would go on using this one.
class SdkToolsMonoTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    // The check comes before anything is changed, so a skipped test has no service to restore. mcs
    // is needed as well as the four tools, because BuildLibrary compiles with it.
    if (!std::filesystem::exists("/usr/bin/mono") || !std::filesystem::exists("/usr/bin/mcs") ||
        !RuntimeHas("sn.exe") || !RuntimeHas("al.exe") || !RuntimeHas("resgen.exe") || !RuntimeHas("ilasm.exe")) {
      GTEST_SKIP() << "the managed runtime (mono-devel) is not installed";
    }
    DotNetActionTest::SetUp();
    // Both keys have to be in the registry before Refresh below, and the service is put in place
    // only once it has been refreshed.
    WriteFrameworkKey("InstallRoot", kRuntime);
    WriteFrameworkKey("sdkInstallRootv4.0", std::string(kRuntime) + "/4.5");
    TDotNetFrameWorkSources sources = DefaultDotNetFrameWorkSources();
    sources.ConfigFolder = FixturesDir() + "/../../apps/";
    auto service = std::make_shared<TDotNetFrameWorkInfoService>(sources);
    service->Refresh();
    saved_ = SetDotNetFrameWorkInfoService(service);
    installed_ = true;
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp skipped. Without the flag, a skipped test would
    // install the null pointer still held by saved_.
    if (installed_) SetDotNetFrameWorkInfoService(saved_);
    DotNetActionTest::TearDown();
  }
  std::string At(const std::string& name) const { return folder_.Path() + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(At(name)); }
  // A library built here, signed with the key when one is given.
  void BuildLibrary(const std::string& name, const std::string& key) {
    // The name serves as class, source file and library at once: "Signed" gives class Signed in
    // Signed.cs and then Signed.dll.
    folder_.Write(name + ".cs", "public class " + name + " { public int Answer() { return 42; } }\n");
    const std::string signing = key.empty() ? "" : " -keyfile:" + key;
    // The file names and the key are relative, so the compiler has to start in the test folder. An
    // empty key leaves the switch out, which gives an unsigned library.
    ASSERT_EQ(RunProgram("mcs", "-nologo -target:library" + signing + " -out:" + name + ".dll " + name + ".cs",
                         folder_.Path()),
              0u);
  }
  // Returns the action without running it, so that the caller checks the result of the run itself.
  std::shared_ptr<TRunnable<TSNGenerateKeyPair>> GenerateKey(const std::string& name) {
    auto action = Start<TSNGenerateKeyPair>();
    action->SetOutputFile("%Dir%/" + name);
    return action;
  }

  SpecialFoldersSandbox sandbox_;
  std::shared_ptr<IDotNetFrameWorkInfoService> saved_;
  bool installed_ = false;
};

TEST_F(SdkToolsMonoTest, KeysAreMadeVerifiedExtractedAndUsedForReSigning) {
  // The steps build on each other: this key signs the library, is the source of the public key and
  // signs the library again at the end. That is why the file's existence is asserted before going
  // on.
  EXPECT_TRUE(Hooks(*GenerateKey("key.snk")).Run()) << Log();
  ASSERT_TRUE(Exists("key.snk")) << Log();
  BuildLibrary("Signed", "key.snk");
  BuildLibrary("Plain", "");

  auto verify = Start<TSNVerifyAssembly>();
  verify->SetAssembly("%Dir%/Signed.dll");
  EXPECT_TRUE(Hooks(*verify).Run()) << Log();
  // The unsigned library fails verification. With SetFailIfValid(true) the same failure counts as
  // success, so one library shows both sides of the verdict.
  verify->SetAssembly("%Dir%/Plain.dll");
  EXPECT_FALSE(Hooks(*verify).Run()) << Log();
  verify->SetFailIfValid(true);
  EXPECT_TRUE(Hooks(*verify).Run()) << Log();

  auto extract = Start<TSNExtractPublicKey>();
  extract->SetFromKeyFile("%Dir%/key.snk");
  extract->SetToKeyFile("%Dir%/public.snk");
  EXPECT_TRUE(Hooks(*extract).Run()) << Log();
  EXPECT_TRUE(Exists("public.snk")) << Log();
  // The action is reused and still holds the key file from before; the chosen source type decides
  // that the assembly is read. The new target name has a blank, which tries the quoting on the
  // real tool.
  extract->SetExtractFromType(extractFromAssembly);
  extract->SetFromAssembly("%Dir%/Signed.dll");
  extract->SetToKeyFile("%Dir%/from assembly.snk");
  EXPECT_TRUE(Hooks(*extract).Run()) << Log();
  EXPECT_TRUE(Exists("from assembly.snk")) << Log();

  auto resign = Start<TSNResignAssembly>();
  resign->SetAssembly("%Dir%/Signed.dll");
  resign->SetKeyFile("%Dir%/key.snk");
  EXPECT_TRUE(Hooks(*resign).Run()) << Log();
  // The flag is still true from the unsigned library. Left that way, the valid signature would be
  // reported as a failure.
  verify->SetFailIfValid(false);
  verify->SetAssembly("%Dir%/Signed.dll");
  EXPECT_TRUE(Hooks(*verify).Run()) << Log();
}

TEST_F(SdkToolsMonoTest, ResourcesAreCompiledAndLinkedInTheWorkingFolder) {
  folder_.Write("a.txt", "greeting=hello\n");
  folder_.Write("b.txt", "farewell=bye\n");
  auto one = Start<TKWResGenAction>();
  TStringList files;
  files.Add("a.txt");
  one->SetInputFiles(files);
  one->SetOutputFile("a.resources");
  one->SetWorkingDirectory("%Dir%");
  EXPECT_TRUE(Hooks(*one).Run()) << Log();
  EXPECT_TRUE(Exists("a.resources")) << Log();

  // The second run gets its own folder, because a.resources already exists in the first one and
  // would satisfy the check even if the tool had written nothing.
  std::filesystem::create_directories(At("two"));
  std::filesystem::copy_file(At("a.txt"), At("two/a.txt"));
  std::filesystem::copy_file(At("b.txt"), At("two/b.txt"));
  auto two = Start<TKWResGenAction>();
  // The list still holds a.txt, so the second action compiles two files. No output name is set,
  // and the results take the names of their sources.
  files.Add("b.txt");
  two->SetInputFiles(files);
  two->SetWorkingDirectory("%Dir%/two");
  EXPECT_EQ(CommandLine(*two), "/compile a.txt b.txt");
  EXPECT_TRUE(Hooks(*two).Run()) << Log();
  EXPECT_TRUE(Exists("two/a.resources") && Exists("two/b.resources")) << Log();

  auto al = Start<TALGenericAL>();
  // a.resources is a relative name made by the first run, so this step depends on that run and on
  // starting in the same folder.
  al->SetOptions("/out:r.dll /embed:a.resources");
  al->SetStartDir("%Dir%");
  EXPECT_TRUE(Hooks(*al).Run()) << Log();
  EXPECT_TRUE(Exists("r.dll")) << Log();
}

TEST_F(SdkToolsMonoTest, TheAssemblerBuildsAProgramTheRuntimeRuns) {
  folder_.Write("hello.il",
                ".assembly extern mscorlib {}\n.assembly hello {}\n.method static void Main() {\n"
                "  .entrypoint\n  ldstr \"hello from il\"\n"
                "  call void [mscorlib]System.Console::WriteLine(string)\n  ret\n}\n");
  auto ilasm = Start<TKWMSILAssemblerAction>();
  ilasm->SetSourceFile("%Dir%/hello.il");
  // No library is asked for, so the assembler makes an executable, which the .entrypoint in the
  // source requires.
  ilasm->SetOutputFile("%Dir%/hello.exe");
  EXPECT_TRUE(Hooks(*ilasm).Run()) << Log();
  ASSERT_TRUE(Exists("hello.exe")) << Log();
  std::string output;
  // Running the result proves more than its existence: the exit code and the printed line show
  // that the assembled code works.
  EXPECT_EQ(RunProgram("mono", At("hello.exe"), folder_.Path(), &output), 0u);
  EXPECT_NE(output.find("hello from il"), std::string::npos) << output;
}

}  // namespace
}  // namespace quillon::testing
