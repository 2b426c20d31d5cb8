// The MSBuild and AssemblyInfo actions through the quillon program with the plug-ins it finds
// beside itself: a version property set updates a C# and a VB AssemblyInfo file,
// one is read back into a second set, and MSBuild runs against a fake that prints the logger's
// tagged lines, with a password variable among its properties.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/quillon/runner_fixture.h"
#include "plugins/dotnet/support/fake_dotnet_machine.h"

namespace quillon::testing {
namespace {

// Letters outside hexadecimal digits, so no identifier or number in a log can hold them.
constexpr const char* kMSBuildCanary = "QZXWVKRTJM";

// One run exercises the whole chain. Project() writes the project, Arguments() writes the argument
// file naming it, and Run starts the program on both. The test then reads four results: the
// rewritten source files, the console text, the exported log and the arguments the fake recorded.
class MSBuildAssemblyInfoCliTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    // These entries and folders have to exist before Run, since the program under test sees the
    // machine only through its environment and the disk.
    environment_.push_back("QUILLON_MANAGED_RUNTIME_DIR=" + Path("sandbox/MANAGED_RUNTIME"));
    std::filesystem::create_directories(Path("sandbox/MANAGED_RUNTIME/4.5"));
    std::filesystem::create_directories(Path("msb"));
    // The returned path is kept because it is the key for everything about the fake: its
    // environment entry, its script and the arguments it recorded.
    msbuild_ = TFakeDotNetMachine::AddTool(Path("msb"), "MSBuild.exe");
    environment_.push_back("MSBuild17Path=" + msbuild_);
    // The updater rewrites its input in place and the project turns backups off, so the test works
    // on copies and leaves the shared fixtures as they are.
    for (const char* name : {"AssemblyInfo.cs", "AssemblyInfo.vb"}) {
      std::filesystem::copy_file(FixturesDir() + "/dotnet/assemblyinfo/" + name, Path(name));
    }
    std::ofstream(Path("app.proj")) << "<Project/>";
  }
  // The expected text is a whole file, so the comparison also catches a change to a line that the
  // updater should have left alone.
  static std::string Golden(const std::string& name) {
    return ReadFile(FixturesDir() + "/dotnet/assemblyinfo/" + name + ".golden");
  }
  // The password value reaches the program only here, one argument to a line, and the project
  // refers to it as %Pw%. The leading @ makes the program read its arguments from the file.
  std::string Arguments(const std::string& project) {
    const std::string file = Path("run.args");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before its name is returned.
    std::ofstream(file) << "-var:Pw=" << kMSBuildCanary << "\n"
                        << "-export:" << Path("run.txt") << "\n"
                        << project << "\n";
    return "@" + file;
  }
  // A string-list property as the project file writes it: one quoted, escaped line each.
  static std::string ListMember(const std::string& name, const std::vector<std::string>& lines) {
    std::string text = "        " + name + " = ";
    for (const std::string& line : lines) {
      std::string escaped;
      for (char c : line) {
        // For example, AssemblyTitle="My App" is written as AssemblyTitle\=\"My App\". Without the
        // backslashes a quote in the value would end the literal early.
        if (c == '"' || c == '\\' || c == '+' || c == '=' || c == '>') escaped += '\\';
        escaped += c;
      }
      // Each literal ends in a plus sign and a line break, and the empty literal added after the
      // loop closes the last one. That way the last line needs no special case, and an empty list
      // still gives a complete value.
      text += "\"" + escaped + "\" +\r\n          ";
    }
    return text + "\"\"\r\n";
  }
  // The actions are written in the order they must run: define both sets, fill Num, update the
  // files from Num, read the C# file into Back, log Back, then start MSBuild. Reading back before
  // the update would show the old attributes.
  std::string Project() {
    const std::string dir = Path("");
    // The names in valuestoset and the entries in setvaluesto pair up by position, nine of each:
    // MajorVersion gets 3 and FileRevisionVersion gets 159. Adding a name without adding its value
    // at the same place shifts the rest.
    std::ofstream(Path("build.tqp5"))
        << "project\nbegin\n  projectid = {6A1D7F3E-2C4B-4E59-9B1A-0D5C3E7F8A21}\n  target\n  begin\n"
           "    name = Default\n    targetid = {0B8E2F4C-9D1A-4C37-8E65-2A7B9C1D3E4F}\n    rootaction\n    begin\n"
           "      tkwpropertysetdefineaction\n      begin\n        propertysetname = Num\n"
           "        propertyset.dotnet.numbers\n        begin\n          name = Num\n        end\n      end\n"
           "      tkwpropertysetdefineaction\n      begin\n        propertysetname = Back\n"
           "        propertyset.dotnet.info\n        begin\n          name = Back\n        end\n      end\n"
           "      tkwpropertysetsetvaluesaction\n      begin\n        propertysetname = Num\n"
        << ListMember("valuestoset", {"LinkFileVersion=true", "MajorVersion=true", "MinorVersion=true",
                                      "BuildVersion=true", "RevisionVersion=true", "FileMajorVersion=true",
                                      "FileMinorVersion=true", "FileBuildVersion=true", "FileRevisionVersion=true"})
        << ListMember("setvaluesto", {"false", "3", "1", "4", "1", "3", "1", "4", "159"})
        << "      end\n"
           "      tkwassemblyinfoupdateraction\n      begin\n"
        << ListMember("selection", {dir + "AssemblyInfo.cs", dir + "AssemblyInfo.vb"})
        << "        backupfiles = false\n"
        << ListMember("attributes", {"AssemblyTitle=\"My App\"", "AssemblyCompany=\"Maker\""})
        << "        updateassemblyversion = true\n        updateassemblyfileversion = true\n"
           "        propertysetforversion = Num\n      end\n"
           "      tassemblyinfotopropsetaction\n      begin\n        propertysetname = Back\n"
           "        assemblyinfopath = \"" << dir << "AssemblyInfo.cs\"\n      end\n"
           "      tkwpropertysetlogaction\n      begin\n        propertysetname = Back\n      end\n"
           "      tmsbuildaction\n      begin\n        buildfile = \"" << dir << "app.proj\"\n"
        << ListMember("properties", {"Secret=%Pw%", "Configuration=Release"})
        << "        msbuildversion = v17\n      end\n"
           "    end\n  end\n  variable\n  begin\n    name = Pw\n    variablescope = vtProject\n"
           "    variabletype = btPassword\n  end\nend\n";
    return Path("build.tqp5");
  }

  std::string msbuild_;
};

TEST_F(MSBuildAssemblyInfoCliTest, VersionsFlowThroughTheFilesAndMSBuildRebuildsItsGroups) {
  // The script is set before the run. The text after tags 10 and 11 is expected on the console,
  // while the name after tag 13 is looked for in the exported log.
  TFakeDotNetMachine::Script(msbuild_, "|13|Project app.proj\n|10|Compiling app\n|11|careful\n|16|\n", "", 0);
  const TRun run = Run(Arguments(Project()));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(ReadFile(Path("AssemblyInfo.cs")), Golden("AssemblyInfo.cs"));
  EXPECT_EQ(ReadFile(Path("AssemblyInfo.vb")), Golden("AssemblyInfo.vb"));
  // Title is never set in the project's Num list, so its line shows that the value came back out
  // of the updated file. It has doubled quotes because the value keeps its own pair and the log
  // adds another.
  for (const char* line : {"Setting MajorVersion to \"3\"", "Setting FileRevisionVersion to \"159\"",
                           "Setting Title to \"\"My App\"\"", "Compiling app", "careful", "Secret : *****"}) {
    EXPECT_NE(run.Out.find(line), std::string::npos) << line << "\n" << run.Out;
  }
  // The exported run log holds the groups the console does not print.
  const std::string log = ReadFile(Path("run.txt"));
  for (const char* group : {"Setting Project Properties", "Project app.proj"}) {
    EXPECT_NE(log.find(group), std::string::npos) << group << "\n" << log;
  }
  EXPECT_EQ(log.find(kMSBuildCanary), std::string::npos) << log;
  const std::vector<std::string> arguments = TFakeDotNetMachine::RecordedArguments(msbuild_);
  // This stops the test on a short list, because the next check indexes the third argument.
  ASSERT_GE(arguments.size(), 4u);
  // The tool must receive the real value. Masking applies to what is printed and not to what is
  // passed, so this check and the searches for the canary belong together.
  EXPECT_EQ(arguments[2], std::string("/p:Secret=") + kMSBuildCanary);
  EXPECT_EQ(run.Out.find(kMSBuildCanary), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err.find(kMSBuildCanary), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace quillon::testing
