// FxCop and the three obfuscators through the quillon program with the plug-ins it finds
// beside itself; the machine settings name the fakes. FxCop's
// failing exit code fails the run, the obfuscators get their golden arguments, and a XenoCode
// pass phrase from a password variable never reaches the output.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/quillon/runner_fixture.h"
#include "plugins/dotnet/support/fake_dotnet_machine.h"

namespace quillon::testing {
namespace {

// Letters outside hexadecimal digits, so no identifier or number in a log can hold them.
constexpr const char* kAnalysisCanary = "QZXWVKRTJM";

// Each test scripts or leaves alone the fake tools made in SetUp, writes a project with Project(),
// runs the real program on it and then compares what the fakes recorded with the expected
// arguments. The program learns where the tools are only from the settings file written here, so a
// tool missing from that file would not be found.
class DotNetAnalysisCliTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    std::filesystem::create_directories(Path("tools"));
    fxcop_ = TFakeDotNetMachine::AddTool(Path("tools"), "FxCopCmd.exe");
    dotfuscator_ = TFakeDotNetMachine::AddTool(Path("tools"), "dotfuscator.exe");
    demeanor_ = TFakeDotNetMachine::AddTool(Path("tools"), "Demeanor.exe");
    xenocode_ = TFakeDotNetMachine::AddTool(Path("tools"), "xbuild.exe");
    // The folder lies inside the test's sandbox, so the run reads these machine settings and not
    // those of the computer.
    const std::string settings = Path("sandbox/MACHINE_SETTINGS/Quillon/Tessera5");
    std::filesystem::create_directories(settings);
    // Comes after the AddTool calls because it stores the paths they return. The temporary stream
    // is destroyed at the end of the statement, which closes the file before any run reads it.
    std::ofstream(settings + "/Tessera5.ini", std::ios::binary)
        << "[FxCop]\r\nFxCopExe=" << fxcop_ << "\r\n\r\n[Dotfuscator]\r\nDotfuscatorExe=" << dotfuscator_
        << "\r\n\r\n[Demeanor]\r\nDemeanorExe=" << demeanor_ << "\r\n\r\n[XenoCode]\r\nXenoCode2007Location="
        << xenocode_ << "\r\nXenoCodeVersion=XenoCode2007\r\n";
    std::ofstream(Path("dotfuscator.xml")) << "<dotfuscator/>";
    std::ofstream(Path("app.postbuild")) << "<project/>";
  }
  // The golden's lines with "<dir>" standing for the test's folder.
  std::vector<std::string> Golden(const std::string& name) {
    // A golden that cannot be opened gives an empty list, which then fails the comparison with the
    // recorded arguments.
    std::ifstream in(FixturesDir() + "/dotnet/obfuscators/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // Searches again from the start after each replacement, so several marks on one line are all
      // filled in. It ends only because the folder's path does not itself contain "<dir>".
      for (std::size_t at; (at = line.find("<dir>")) != std::string::npos;) line.replace(at, 5, Path(""));
      lines.push_back(line);
    }
    return lines;
  }
  // Wraps the given action blocks in a project with one target and one password variable, and
  // returns the program's argument. The text is inserted as it stands, so each block must bring
  // its own begin and end and belongs directly under the root action.
  std::string Project(const std::string& actions) {
    std::ofstream(Path("analysis.tqp5"))
        << "project\nbegin\n  projectid = {3B5C1E2A-7D4F-4A69-8C1B-2E6F9A0D4C71}\n  target\n  begin\n"
           "    name = Default\n    targetid = {9E2A4C6B-1F3D-4B58-A7C9-0D2E4F6A8B13}\n    rootaction\n    begin\n"
        << actions
        << "    end\n  end\n  variable\n  begin\n    name = Pw\n    variablescope = vtProject\n"
           "    variabletype = btPassword\n  end\nend\n";
    const std::string arguments = Path("run.args");
    // The password value and the project path go into an argument file, one argument to a line,
    // and the program is given only "@" and that file's path.
    std::ofstream(arguments) << "-var:Pw=" << kAnalysisCanary << "\n"
                             << Path("analysis.tqp5") << "\n";
    return "@" + arguments;
  }

  std::string fxcop_, dotfuscator_, demeanor_, xenocode_;
};

TEST_F(DotNetAnalysisCliTest, FxCopsFailingExitCodeFailsTheRun) {
  // The script must be set before the run, since it decides what the fake prints and returns. The
  // tool ends with 0x14, but the program reports its own status 1 and explains the code in its
  // output.
  TFakeDotNetMachine::Script(fxcop_, "Messages  : 3 found\n", "", 0x14);
  const TRun run = Run(Project("      tkwfxcopaction\n      begin\n        targets = a.dll\n"
                               "        rules = r.dll\n      end\n"));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("FXCOP ERROR(S):"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Could not load a rules library"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Calling FxCop with command line: /f:a.dll /r:r.dll /c"), std::string::npos) << run.Out;
  // Checked apart from the logged command line, because the log shows the text that was built
  // while this shows how it was split for the tool.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(fxcop_), (std::vector<std::string>{"/f:a.dll", "/r:r.dll", "/c"}));
}

TEST_F(DotNetAnalysisCliTest, TheObfuscatorsGetTheirGoldenArguments) {
  const std::string dir = Path("");
  // Two values continue on a second line with "+", and several contain blanks, so the goldens
  // cover joined values and arguments that must not be split at a blank. The pass phrase is the
  // same text as the value of Pw, which is what the masking has to catch.
  const TRun run = Run(Project(
      "      tkwdotfuscatoraction\n      begin\n        configurationfile = \"" + dir + "dotfuscator.xml\"\n"
      "        properties = \"a=b c\" +\r\n          \"x=1\"\n        verbosity = dvQuiet\n      end\n"
      "      tkwdemeanoraction\n      begin\n        assemblyname = \"" + dir + "bin/App.exe\"\n"
      "        outputfolder = \"" + dir + "obfuscated\"\n        exclude = \"N.A\" +\r\n          \"N.B c\"\n"
      "        obfuscatecategories = [dcEnumerations,dcEvents,dcFields,dcMethods,dcParameters,dcProperties]\n"
      "      end\n"
      "      tkwxenocodeaction\n      begin\n        configfile = \"" + dir + "app.postbuild\"\n"
      "        xenocodeversion = XenoCode2007\n        preset = xcpAgressive\n"
      "        passphrase = " + std::string(kAnalysisCanary) + "\n"
      "        pathprefix = \"C:\\\\src\"\n        pathreplacement = \"D:\\\\build\"\n      end\n"));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(dotfuscator_), Golden("dotfuscator.argv"));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(demeanor_), Golden("demeanor.argv"));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(xenocode_), Golden("xenocode.argv"));
  // SetUp creates only the tools folder, so both of these must have been made by the actions
  // during the run.
  EXPECT_TRUE(std::filesystem::is_directory(Path("obfuscated")));
  EXPECT_TRUE(std::filesystem::is_directory(Path("tools/XenoCode")));
  // Finding the stars shows that the option was printed at all; without this, the two searches for
  // the canary would also pass on output that never mentioned it.
  EXPECT_NE(run.Out.find("/passphrase ****"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find(kAnalysisCanary), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err.find(kAnalysisCanary), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace quillon::testing
