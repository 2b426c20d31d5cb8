// NAnt, NDoc and XslTransform through the quillon program with the plug-ins it finds beside
// itself; the machine settings name the fakes, and each fake's
// arguments equal their golden. A missing build file fails the run, and a password variable in
// a NAnt property never reaches the output.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/quillon/runner_fixture.h"
#include "plugins/dotnet/support/fake_dotnet_machine.h"
#include "plugins/dotnet/support/fake_nant.h"

namespace quillon::testing {
namespace {

// Letters outside hexadecimal digits, so no identifier or number in a log can hold them.
constexpr const char* kConsoleCanary = "QZXWVKRTJM";

class DotNetConsolesCliTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    const std::string nant = BuildFakeNAnt("0.86.0.0");
    if (nant.empty()) GTEST_SKIP() << "mcs or mono is not installed";
    std::filesystem::create_directories(Path("tools"));
    nant_ = Path("tools/nant.exe");
    std::filesystem::copy_file(nant, nant_);
    ndoc_ = TFakeDotNetMachine::AddTool(Path("tools"), "NDocConsole.exe");
    xsl_ = TFakeDotNetMachine::AddTool(Path("tools"), "XslTransform.exe");
    const std::string settings = Path("sandbox/MACHINE_SETTINGS/Quillon/Tessera5");
    std::filesystem::create_directories(settings);
    std::ofstream(settings + "/Tessera5.ini", std::ios::binary)
        << "[NAnt]\r\nNAntLocation=" << nant_ << "\r\n\r\n[NDoc]\r\nNDocLocation=" << ndoc_
        << "\r\n\r\n[SandCastle]\r\nSandCastleXslTransformPath=" << xsl_ << "\r\n";
    std::ofstream(Path("default.build")) << "<project/>";
  }
  // The golden's lines with "<dir>" standing for the test's folder.
  std::vector<std::string> Golden(const std::string& name) {
    std::ifstream in(FixturesDir() + "/dotnet/consoles/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      for (std::size_t at; (at = line.find("<dir>")) != std::string::npos;) line.replace(at, 5, Path(""));
      lines.push_back(line);
    }
    return lines;
  }
  static std::string ListMember(const std::string& name, const std::vector<std::string>& lines) {
    std::string text = "        " + name + " = ";
    for (const std::string& line : lines) {
      std::string escaped;
      for (char c : line) {
        if (c == '"' || c == '\\' || c == '+' || c == '=' || c == '>') escaped += '\\';
        escaped += c;
      }
      text += "\"" + escaped + "\" +\r\n          ";
    }
    return text + "\"\"\r\n";
  }
  std::string Project(const std::string& actions) {
    std::ofstream(Path("docs.tqp5"))
        << "project\nbegin\n  projectid = {6A1D7F3E-2C4B-4E59-9B1A-0D5C3E7F8A21}\n  target\n  begin\n"
           "    name = Default\n    targetid = {0B8E2F4C-9D1A-4C37-8E65-2A7B9C1D3E4F}\n    rootaction\n    begin\n"
        << actions
        << "    end\n  end\n  variable\n  begin\n    name = Pw\n    variablescope = vtProject\n"
           "    variabletype = btPassword\n  end\nend\n";
    const std::string arguments = Path("run.args");
    std::ofstream(arguments) << "-var:Pw=" << kConsoleCanary << "\n"
                             << Path("docs.tqp5") << "\n";
    return "@" + arguments;
  }

  std::string nant_, ndoc_, xsl_;
};

TEST_F(DotNetConsolesCliTest, TheConsolesGetTheirGoldenArguments) {
  const std::string dir = Path("");
  const TRun run = Run(Project(
      "      tnantaction\n      begin\n        buildfile = \"" + dir + "default.build\"\n" +
      ListMember("properties", {"secret=%Pw%", "mode=release"}) +
      "        targets = \"build test\"\n        framework = net-2.0\n      end\n"
      "      tkwndocaction\n      begin\n        ndocmode = ndocAssemblies\n        documenter = docMSDN\n" +
      ListMember("assemblies", {"a.dll=a.xml", "b.dll="}) + ListMember("msdnprops", {"Title=My Docs"}) +
      "      end\n"
      "      tkwsandcastlexsltransformaction\n      begin\n" + ListMember("transformfiles", {dir + "main.xsl"}) +
      ListMember("arguments", {"lang=en"}) + "        inputfile = \"" + dir + "reflection.xml\"\n"
      "        outputfile = \"" + dir + "out.xml\"\n      end\n"));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(nant_), Golden("nant.argv"));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(ndoc_), Golden("ndoc.argv"));
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(xsl_), Golden("xsltransform.argv"));
  EXPECT_NE(run.Out.find("-D:secret=*****"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find(kConsoleCanary), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err.find(kConsoleCanary), std::string::npos) << run.Err;
}

TEST_F(DotNetConsolesCliTest, AMissingBuildFileFailsTheRun) {
  const TRun run =
      Run(Project("      tnantaction\n      begin\n        buildfile = \"" + Path("") + "none.build\"\n      end\n"));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Build file does not exist : " + Path("") + "none.build"), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace quillon::testing
