// Every action that rewrites a file, run by quillon on a file its owner may not write: the run
// fails with the action's own failure text (Touch passes the file over without a word), and the
// file keeps its bytes, mode and date, with nothing left beside it. Run as root, for whom the
// permission bits stop nothing, and as an ordinary user who owns the file and its folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner_fixture.h"

namespace quillon::testing {
namespace {

namespace fs = std::filesystem;

// The work folder and the file are given to this id, so it must be the user the launcher switches
// to, or the second run would not be the owner's.
constexpr uid_t kNobody = 65534;

// One row of the table below. It holds bare pointers, so the texts they point to must live until
// the tests have run.
struct RewriteCase {
  const char* name;
  const char* file;      // in the work folder
  const char* contents;  // nullptr: an image made by GraphicsMagick
  const char* action;    // the action's text in the project; "@FILE@" names the file
  // Each must occur somewhere in the run's standard output.
  std::vector<const char*> logged;  // "@FILE@" names the file
  // False means that the run must end with status 0 although the file was left alone.
  bool fails = true;
};

// GoogleTest finds this by the type's namespace and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }

// The search resumes behind the inserted path, so a path that itself held the marker could not
// cause an endless loop. The 6 is the marker's length.
std::string Replaced(std::string text, const std::string& file) {
  for (std::size_t at = text.find("@FILE@"); at != std::string::npos; at = text.find("@FILE@", at + file.size())) {
    text.replace(at, 6, file);
  }
  return text;
}

// The order is whatever the directory gives, which is enough for comparing with a single name.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

class ReadOnlyRewriteTest : public RunnerTest, public ::testing::WithParamInterface<RewriteCase> {
 protected:
  void SetUp() override {
    // Comes first because Path and environment_ belong to the base fixture.
    RunnerTest::SetUp();
    // A framework folder, without which the .NET package registers none of its actions.
    fs::create_directories(Path("sandbox/MANAGED_RUNTIME/4.5"));
    environment_.push_back("QUILLON_MANAGED_RUNTIME_DIR=" + Path("sandbox/MANAGED_RUNTIME"));
  }

  // The project around the action, with a variable for the actions that save or expand one.
  std::string WriteProject(const std::string& file) {
    // Lies beside the work folder, not in it, so the final listing does not count it.
    const std::string project = Path("rewrite.tqp5");
    // The variable Name holds World, so an action that did expand the file would turn "Hello
    // %Name%" into "Hello World" and the byte comparison would catch it.
    std::ofstream(project) << "project\nbegin\n  target\n  begin\n    name = Default\n    rootaction\n    begin\n"
                           << Replaced(GetParam().action, file)
                           << "\n    end\n  end\n  variable\n  begin\n    defaultvalue = World\n    name = Name\n"
                              "    variablescope = vtProject\n    variabletype = btString\n  end\nend\n";
    return project;
  }

  // Runs the case on a fresh work folder, as root or as nobody, and checks what it left.
  void RunAs(bool nobody) {
    const RewriteCase& c = GetParam();
    std::vector<std::string> launcher;
    if (nobody) {
      LaunchAsNobody(launcher);
      // A skip raised inside the helper returns only from the helper, so it has to be checked here
      // before going on.
      if (IsSkipped()) return;
    }
    const std::string folder = Path("work");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string file = folder + "/" + c.file;
    // Without given contents gm makes the image, in the format the file's extension names. At 16
    // by 8 it is not square, so a quarter turn would change even its dimensions.
    if (c.contents != nullptr) {
      std::ofstream(file, std::ios::binary) << c.contents;
    } else if (std::system(("gm convert -size 16x8 gradient:red-blue '" + file + "' 2>/dev/null").c_str()) != 0) {
      GTEST_SKIP() << "GraphicsMagick's gm is needed to make the image";
    }
    // Read back from disk because the bytes of a generated image are not known beforehand.
    const std::string before = ReadFile(file);
    // Only the file loses its write bits. The folder stays writable for its owner, so an action
    // could still delete the file or rename a new one over it, and the checks below must notice
    // that too.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    if (nobody) {
      // Without owning the folder, the ordinary user would be stopped by the folder's permissions
      // and the file's own mode would not be put to the test.
      ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    }
    struct stat old {};
    // Taken after the mode and owner are set, so that any later difference comes from the run.
    ASSERT_EQ(::stat(file.c_str(), &old), 0);

    const TRun run = Run(WriteProject(file), "run", launcher);
    EXPECT_EQ(run.Status == 0, !c.fails) << run.Out << run.Err;
    for (const char* line : c.logged) {
      EXPECT_NE(run.Out.find(Replaced(line, file)), std::string::npos) << run.Out << run.Err;
    }
    // Matters for the Touch case, whose action is told to log the files it affects; the other
    // cases meet it trivially.
    EXPECT_EQ(run.Out.find("Touched:"), std::string::npos) << run.Out;

    struct stat now {};
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    // The same inode shows that the file was not replaced by a copy with equal bytes and mode.
    EXPECT_EQ(now.st_ino, old.st_ino);
    EXPECT_EQ(now.st_mode, old.st_mode);
    EXPECT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
    // The nanoseconds catch a rewrite within the same second as the file's creation.
    EXPECT_EQ(now.st_mtim.tv_nsec, old.st_mtim.tv_nsec);
    EXPECT_EQ(ReadFile(file), before);
    // Exactly the one file may remain, so a leftover temporary or backup file fails the test.
    EXPECT_EQ(Listing(folder), std::vector<std::string>{c.file});
  }
};

// Since the system would let root write, the refusal has to come from the program looking at the
// file's mode.
TEST_P(ReadOnlyRewriteTest, RunByRootTheFileStaysAsItWas) { RunAs(false); }
// The owner cannot open the file for writing but could change its mode or replace it, and neither
// may happen.
TEST_P(ReadOnlyRewriteTest, RunByItsOwnerTheFileStaysAsItWas) { RunAs(true); }

const char* const kRefusal = "Error: Cannot write file \"@FILE@\". The file is read-only";

// Builds the same action text for each position, so the three cases differ in that one setting.
std::string WriteTo(const char* position) {
  return std::string("      tkwwritetotextfileaction\n      begin\n        filename = @FILE@\n        newcontent = new\n"
                     "        writetoposition = ") +
         position + "\n      end";
}

// Kept as named strings because the table stores only their c_str() pointers, which would dangle
// if taken from temporaries.
const std::string kWriteToStart = WriteTo("toStart");
const std::string kWriteToEnd = WriteTo("toEnd");
const std::string kWriteOver = WriteTo("toOverwrite");

// Each row sets up an action that would really change the file if it could write, for example
// "old" to "new", so an untouched file is meaningful. The expected texts differ because the
// actions word their failures differently: AssemblyInfoUpdater reports the read-only file as mere
// information, yet its run must still fail. Touch is the one row that must succeed, with 0 files
// processed. The last argument names each test after its row, so the names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, ReadOnlyRewriteTest,
    ::testing::Values(
        RewriteCase{"WriteToTextFileAtStart", "f.txt", "old\n", kWriteToStart.c_str(),
                    {"Error: Error writing to text file:", kRefusal}},
        RewriteCase{"WriteToTextFileAtEnd", "f.txt", "old\n", kWriteToEnd.c_str(),
                    {"Error: Error writing to text file:", kRefusal}},
        RewriteCase{"WriteToTextFileOverwriting", "f.txt", "old\n", kWriteOver.c_str(),
                    {"Error: Error writing to text file:", kRefusal}},
        RewriteCase{"CreateTextFileOverwriting", "f.txt", "old\n",
                    "      tkwcreatetextfileaction\n      begin\n        filecontents = new\n"
                    "        newfilename = @FILE@\n        overwriteexisting = true\n      end",
                    {"Error: File creation failed: Cannot write file \"@FILE@\". The file is read-only"}},
        RewriteCase{"DeprecatedTextReplace", "f.txt", "old\n",
                    "      ttextreplaceaction\n      begin\n        doreplacetext = true\n        filename = @FILE@\n"
                    "        replacetext = new\n        searchtext = old\n      end",
                    {"Error: Error: Cannot write file \"@FILE@\". The file is read-only"}},
        RewriteCase{"TextFindReplaceInPlace", "f.txt", "old\n",
                    "      tkwtextfindaction\n      begin\n        replacementmode = trOriginalFile\n"
                    "        replacementtext = new\n        searchstring = old\n        sourcepath = @FILE@\n"
                    "        substitute = true\n      end",
                    {"Error: Unable to delete destination file."}},
        RewriteCase{"ReplaceVariablesInPlace", "f.txt", "Hello %Name%\n",
                    "      tkwreplacevariablesaction\n      begin\n        sourcefile = @FILE@\n      end",
                    {"Error: Could not save file: Cannot write file \"@FILE@\". The file is read-only"}},
        RewriteCase{"WriteIniFile", "f.ini", "[Main]\nKey=old\n",
                    "      twriteinifileaction\n      begin\n        inifile = @FILE@\n        newvalue = new\n"
                    "        section = Main\n        valuename = Key\n      end",
                    {"Error: File : @FILE@ is marked as Read Only!"}},
        RewriteCase{"EraseIniFileSection", "f.ini", "[Main]\nKey=old\n",
                    "      teraseinifilesectionaction\n      begin\n        inifile = @FILE@\n        section = Main\n"
                    "      end",
                    {"Error: File : @FILE@ is marked as Read Only!"}},
        RewriteCase{"SaveVariablesToIni", "vars.ini", "[Variables]\nName=old\n",
                    "      tkwvariablessaveaction\n      begin\n        inifile = @FILE@\n        variables = Name\n"
                    "      end",
                    {"Error: Error Opening Ini File : Unable to write to @FILE@"}},
        RewriteCase{"AssemblyInfoUpdater", "AssemblyInfo.cs", "[assembly: AssemblyTitle(\"old\")]\n",
                    "      tkwassemblyinfoupdateraction\n      begin\n        attributes = \"AssemblyTitle=new\"\n"
                    "        backupfiles = false\n        selection = @FILE@\n      end",
                    {"Information: File : @FILE@- is read only!"}},
        RewriteCase{"ImageManipulationInPlace", "f.png", nullptr,
                    "      tkwimagesaction\n      begin\n        inputfilename = @FILE@\n"
                    "        outputlocation = EditInputImages\n        rotateimage = Rotate90\n      end",
                    {"Error: Error saving image file: @FILE@", kRefusal}},
        RewriteCase{"JpegLosslessTransformInPlace", "f.jpg", nullptr,
                    "      tkwjpeglosslesstransformaction\n      begin\n        inputfilename = @FILE@\n"
                    "        transform = jptRotate90\n      end",
                    {kRefusal}},
        RewriteCase{"TouchPassesItOver", "f.txt", "old\n",
                    "      ttouchfilesaction\n      begin\n        filespec = @FILE@\n        logfilesaffected = true\n"
                    "        usenow = true\n      end",
                    {"Success: Processed 0 file(s)"}, false}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::testing
