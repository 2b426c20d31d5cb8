// PropertySet load from AssemblyInfo: versions parsed with and without the completeness check,
// the eight numbers of a ".Net Assembly Numbers" set, descriptive items with their quotes, and
// the failures that name what was missing.
#include "plugins/dotnet/assemblyinfo/assembly_info_propset_action.h"

#include <gtest/gtest.h>

#include <string>

#include "plugins/dotnet/assemblyinfo/assembly_info_action_fixture.h"

namespace quillon::testing {
namespace {

// Each test writes an AssemblyInfo.cs into the fixture's folder, lets an action bound to the set
// "Num" load it, and then looks at the numbers and items in numbers_ or at the error the run
// logged. Reader builds that action, RunAndFailure turns a run into one comparable string, and
// Numbers flattens the set the same way. The action reads the file only when it runs, so settings
// may be changed between Reader and the run, or between two runs of one action.
class AssemblyInfoToPropSetTest : public AssemblyInfoActionTest {
 protected:
  std::shared_ptr<TAssemblyInfoToPropSetAction> Reader(const std::string& text) {
    const std::string file = Write("AssemblyInfo.cs", text);
    auto action = Make<TAssemblyInfoToPropSetAction>("Num");
    action->SetAssemblyInfoPath("%Dir%/AssemblyInfo.cs");
    return action;
  }
  // Runs and answers the last error logged, or "" on success.
  std::string RunAndFailure(TKWAction& action) {
    // Success is taken from the run's result, not from the log, so an error logged by an earlier
    // run of the same action cannot turn a good run into a failure.
    if (Run(action)) return "";
    // Stays the answer when a run fails without logging an error, so such a run never looks like
    // the "" of a success. Later matches overwrite earlier ones, which leaves the last error.
    std::string error = "failed without an error";
    for (const std::string& line : Messages()) {
      if (line.rfind("Error: ", 0) == 0) error = line.substr(7);
    }
    return error;
  }
  std::string Numbers() const {
    auto& n = *numbers_;
    return std::to_string(n.MajorVersion) + "." + std::to_string(n.MinorVersion) + "." +
           std::to_string(n.BuildVersion) + "." + std::to_string(n.RevisionVersion) + " " +
           std::to_string(n.FileMajorVersion) + "." + std::to_string(n.FileMinorVersion) + "." +
           std::to_string(n.FileBuildVersion) + "." + std::to_string(n.FileRevisionVersion);
  }
};

TEST_F(AssemblyInfoToPropSetTest, IncompleteVersionFillsZerosOnlyWithTheCheckOff) {
  // A number the file does not hold, so that the 1 read below must have come from the load.
  numbers_->MajorVersion = 7;
  auto action = Reader("[assembly: AssemblyVersion(\"1.0.*\")]\n");
  EXPECT_EQ(RunAndFailure(*action),
            "Failing because AssemblyVersion string is not a complete version number : \"1.0.*\"");
  action->SetFailIncompleteVersion(false);
  EXPECT_EQ(RunAndFailure(*action), "");
  EXPECT_EQ(Numbers().substr(0, 7), "1.0.0.0");
}

TEST_F(AssemblyInfoToPropSetTest, BothVersionsFillEightNumbersAndItemsKeepTheirQuotes) {
  numbers_->LinkFileVersion = false;
  // Beside the two versions the text holds a commented-out version that must not win, a company
  // under its full name, which is not taken, and a second title that replaces the first.
  auto action = Reader(
      "[assembly: AssemblyTitle(\"My App\")]\n[assembly: System.Reflection.AssemblyCompany(\"X\")]\n"
      "[assembly: Guid(\"g\")]\n// [assembly: AssemblyVersion(\"9.9.9.9\")]\n"
      "[assembly: AssemblyVersionAttribute(\"1.2.3.4\")]\n[assembly: AssemblyFileVersion(\"5.6.7.8\")]\n"
      "[assembly: AssemblyTitle(\"Later\")]\n");
  EXPECT_EQ(RunAndFailure(*action), "");
  EXPECT_EQ(Numbers(), "1.2.3.4 5.6.7.8");
  // The quotes belong to the stored value. The log line below adds a pair of its own, hence the
  // doubled quotes there.
  EXPECT_EQ(numbers_->Title, "\"Later\"");
  EXPECT_EQ(numbers_->Company, "");
  EXPECT_TRUE(Logged("Information: Setting Title to \"\"My App\"\"")) << Log();
  EXPECT_TRUE(Logged("Information: Assigning values to PropertySet Num")) << Log();
}

TEST_F(AssemblyInfoToPropSetTest, OnlyAFileVersionIsNoAssemblyVersion) {
  auto action = Reader("[assembly: AssemblyFileVersion(\"5.6.7.8\")]\n");
  EXPECT_EQ(RunAndFailure(*action), "No AssemblyVersion attribute was found.");
}

TEST_F(AssemblyInfoToPropSetTest, NothingToAssign) {
  auto action = Reader("[assembly: AssemblyVersion(\"x\")]\n");
  EXPECT_EQ(RunAndFailure(*action), "Unable to parse AssemblyVersion string : \"x\"");
  // Writes the same file anew. With the completeness check off, a text without any version gets as
  // far as the no-properties failure, and turning that off too leaves a warning.
  action = Reader("[assembly: AssemblyCulture(\"\")]\n");
  action->SetFailIncompleteVersion(false);
  EXPECT_EQ(RunAndFailure(*action), "No properties were found to update.");
  action->SetFailNoProperties(false);
  EXPECT_EQ(RunAndFailure(*action), "");
  EXPECT_TRUE(Logged("Warning: Warning : No properties were found to update.")) << Log();
}

TEST_F(AssemblyInfoToPropSetTest, MissingFileAndDescription) {
  auto action = Make<TAssemblyInfoToPropSetAction>("Num");
  action->SetAssemblyInfoPath("%Dir%/none.cs");
  EXPECT_EQ(RunAndFailure(*action), "AssemblyInfo file not found : " + folder_.Path() + "/none.cs");
  EXPECT_EQ(action->GetFormattedDescription(), "Load [ %Dir%/none.cs ] to [ Num ]");
  EXPECT_TRUE(action->GetFailIncompleteVersion());
  EXPECT_TRUE(action->GetFailNoProperties());
}

}  // namespace
}  // namespace quillon::testing
