// AssemblyInfo Updater: the file list from wildcard lines, the queued entries and their
// quoting, the version property set, the event scripts, the failures that stop a run, the
// validation rules and the renaming of variable references.
#include "plugins/dotnet/assemblyinfo/assembly_info_updater_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/base/variant.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_action_fixture.h"

namespace quillon::testing {
namespace {

// The tests run the whole action over files in the fixture's folder and compare the files and the
// log afterwards. Updater builds an action from two texts with an item per line, the selection and
// the name=value attributes. Files stops after the list has been built, for tests of the wildcard
// search, while RunWithScripts carries the run through with the event scripts answered by the
// handlers in scripts_. Version numbers come from numbers_, the set the action finds under the
// name "Num".
class AssemblyInfoUpdaterTest : public AssemblyInfoActionTest {
 protected:
  std::shared_ptr<TKWAssemblyInfoUpdaterAction> Updater(const std::string& selection, const std::string& attributes) {
    auto action = Make<TKWAssemblyInfoUpdaterAction>("");
    TStringList lines;
    lines.SetText(selection);
    action->SetSelection(lines);
    lines.SetText(attributes);
    action->SetAttributes(lines);
    // Backups are off so that only the files a test wrote are in the folder; the read-only test
    // counts on that.
    action->SetBackupFiles(false);
    // Needed before GetScriptByName can find the event scripts a test fills in.
    action->AddActionScripts();
    return action;
  }
  // Builds the list between StartAction and EndAction, as a run would, but processes nothing. Each
  // call takes a new context, so one action can be asked again after a setting has changed.
  std::vector<std::string> Files(TKWAssemblyInfoUpdaterAction& action) {
    context_ = std::make_shared<TFakeActionContext>();
    action.StartAction(context_);
    std::vector<std::string> files;
    EXPECT_TRUE(action.BuildFileList(files));
    action.EndAction(true);
    // Swaps the temporary folder, which differs from run to run, for a fixed "<dir>".
    for (std::string& file : files) file.replace(0, folder_.Path().size(), "<dir>");
    return files;
  }
};

// Both folders hold a file that the line would match if its "*" were expanded in the folder part.
// The list is still empty, and building it does not fail.
TEST_F(AssemblyInfoUpdaterTest, WildcardsCountOnlyInTheFileNamePart) {
  Write("a/AssemblyInfo.cs", "");
  Write("b/AssemblyInfo.cs", "");
  EXPECT_TRUE(Files(*Updater("%Dir%/*/AssemblyInfo.cs", "")).empty());
}

TEST_F(AssemblyInfoUpdaterTest, RecursiveSearchFindsEveryLanguageWithoutRegardToCase) {
  Write("AssemblyInfo.cs", "");
  Write("sub/assemblyinfo.VB", "");
  Write("sub/deeper/AssemblyInfo.pas", "");
  Write("sub/Other.cs", "");
  // One wildcard line and one plain line. The plain name is listed though no such file exists,
  // since its absence only matters once the file is processed.
  auto action = Updater("%Dir%/AssemblyInfo.*\n%Dir%/named.cs", "");
  EXPECT_EQ(Files(*action), (std::vector<std::string>{"<dir>/AssemblyInfo.cs", "<dir>/named.cs"}));
  action->SetRecurse(true);
  EXPECT_EQ(Files(*action), (std::vector<std::string>{"<dir>/AssemblyInfo.cs", "<dir>/sub/assemblyinfo.VB",
                                                      "<dir>/sub/deeper/AssemblyInfo.pas", "<dir>/named.cs"}));
}

TEST_F(AssemblyInfoUpdaterTest, QuotedValueIsQueuedQuotedAndVersionsComeFromTheSet) {
  numbers_->MajorVersion = 1;
  numbers_->MinorVersion = 2;
  numbers_->BuildVersion = 3;
  numbers_->RevisionVersion = 4;
  numbers_->LinkFileVersion = false;
  numbers_->FileMajorVersion = 5;
  const std::string file = Write("AssemblyInfo.cs", "[assembly: AssemblyVersion(\"0.0.0.0\")]\n");
  // The three values show three treatments: the quoted title is written quoted, the bare false is
  // written bare, and the 9 gives way to the property set with a warning.
  auto action = Updater("%Dir%/AssemblyInfo.cs", "AssemblyTitle=\"My App\"\nComVisible=false\nAssemblyVersion=9");
  action->SetUpdateAssemblyVersion(true);
  action->SetUpdateAssemblyFileVersion(true);
  action->SetFullyQualifyPropSet(false);
  action->SetPropertySetForVersion("Num");
  ASSERT_TRUE(RunWithScripts(*action)) << Log();
  // The existing version is changed in place, and the rest goes into a region at the end in the
  // order it was queued. The file uses line feeds, so the region does as well.
  EXPECT_EQ(Read(file),
            "[assembly: AssemblyVersion(\"1.2.3.4\")]\n\n#region Assembly Information Added By Kilnworks\n"
            "[assembly: AssemblyTitle(\"My App\")]\n[assembly: ComVisible(false)]\n"
            "[assembly: AssemblyFileVersion(\"5.0.0.0\")]\n#endregion\n");
  EXPECT_TRUE(Logged("Warning: Warning: AssemblyVersion is specified as an attribute to update, and 'Update "
                     "AssemblyVersion from PropertySet' is also enabled. The attribute value will be ignored"))
      << Log();
  EXPECT_TRUE(Logged("Information: Updating AssemblyVersion from Property Set \"Num\"")) << Log();
}

TEST_F(AssemblyInfoUpdaterTest, MissingPropertySetFails) {
  Write("AssemblyInfo.cs", "");
  auto action = Updater("%Dir%/AssemblyInfo.cs", "");
  // One of the two version options is enough to make the set required.
  action->SetUpdateAssemblyFileVersion(true);
  action->SetPropertySetForVersion("Nope");
  EXPECT_FALSE(RunWithScripts(*action));
  EXPECT_TRUE(Logged("Error: PropertySet not found : Nope")) << Log();
}

// The files are taken in the order of the selection. The failure at missing.cs ends the run, so
// b.cs keeps its title and is not even announced in the log.
TEST_F(AssemblyInfoUpdaterTest, AMissingFirstFileStopsTheRunBeforeTheSecond) {
  const std::string second = Write("b.cs", "[assembly: AssemblyTitle(\"A\")]\n");
  auto action = Updater("%Dir%/missing.cs\n%Dir%/b.cs", "AssemblyTitle=B");
  EXPECT_FALSE(RunWithScripts(*action));
  EXPECT_EQ(Read(second), "[assembly: AssemblyTitle(\"A\")]\n");
  EXPECT_TRUE(Logged("Information: File : " + folder_.Path() + "/missing.cs- does not exist!")) << Log();
  EXPECT_FALSE(Logged("Information: Processing File : " + second)) << Log();
}

// A file its owner may not write stays as it was, also when root runs the action, and no backup
// or temporary file is left beside it.
TEST_F(AssemblyInfoUpdaterTest, AReadOnlyFileFailsTheRunAndStaysAsItWas) {
  const std::string file = Write("AssemblyInfo.cs", "[assembly: AssemblyTitle(\"A\")]\n");
  ::chmod(file.c_str(), 0444);
  auto action = Updater("%Dir%/AssemblyInfo.cs", "AssemblyTitle=B");
  EXPECT_FALSE(RunWithScripts(*action));
  EXPECT_TRUE(Logged("Information: File : " + file + "- is read only!")) << Log();
  EXPECT_EQ(Read(file), "[assembly: AssemblyTitle(\"A\")]\n");
  // One entry means the folder holds the source file and nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), std::filesystem::directory_iterator()),
            1);
}

// No attributes are queued, yet the entry script is called for each attribute line of the file,
// after the file script and in the order of the lines. What it leaves in EntryValue is written
// back.
TEST_F(AssemblyInfoUpdaterTest, ScriptsSeeTheFileAndChangeValues) {
  const std::string file = Write("AssemblyInfo.cs", "[assembly: AssemblyTitle(\"A\")]\n[assembly: AssemblyCompany(\"C\")]\n");
  auto action = Updater("%Dir%/AssemblyInfo.cs", "");
  action->GetScriptByName("OnProcessFile")->SetScript("run");
  action->GetScriptByName("OnProcessEntry")->SetScript("run");
  std::vector<std::string> seen;
  scripts_["OnProcessFile"] = [&](IKWActionScriptParams& params) {
    seen.push_back("file " + params.GetParamByName("FileName")->GetValue().ToString());
    // The updater itself is passed as a script parameter, so it must not be empty.
    EXPECT_FALSE(params.GetParamByName("AssemblyInfo")->GetValue().IsEmpty());
  };
  scripts_["OnProcessEntry"] = [&](IKWActionScriptParams& params) {
    const std::string name = params.GetParamByName("EntryName")->GetValue().ToString();
    seen.push_back(name + "=" + params.GetParamByName("EntryValue")->GetValue().ToString());
    // The new value includes its quotes, as the one from the file does. The company is left alone
    // and its line stays as it was.
    if (name == "AssemblyTitle") params.GetParamByName("EntryValue")->SetValue(TVariant(std::string("\"Scripted\"")));
  };
  ASSERT_TRUE(RunWithScripts(*action)) << Log();
  EXPECT_EQ(seen, (std::vector<std::string>{"file " + file, "AssemblyTitle=\"A\"", "AssemblyCompany=\"C\""}));
  EXPECT_EQ(Read(file), "[assembly: AssemblyTitle(\"Scripted\")]\n[assembly: AssemblyCompany(\"C\")]\n");
}

TEST_F(AssemblyInfoUpdaterTest, ValidationAndDescription) {
  auto action = Updater("", "");
  action->SetUpdateAssemblyVersion(true);
  action->SetUpdateAssemblyFileVersion(true);
  auto errors = std::make_shared<TRecordingValidationError>();
  // Validation collects every problem instead of stopping at the first. The two version options
  // each report the missing set, under the same property name.
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{
                               "Files=No files have been added for updating",
                               "PropertySet Name=No property set has been specified for the AssemblyVersion.",
                               "PropertySet Name=No property set has been specified for the AssemblyFileVersion."}));
  EXPECT_EQ(action->GetFormattedDescription(), "AssemblyInfo Updater");
  // A single file is named in the description; from two on, the count takes its place.
  EXPECT_EQ(Updater("a.cs", "")->GetFormattedDescription(), "AssemblyInfo Updater [ a.cs ]");
  EXPECT_EQ(Updater("a.cs\nb.cs", "")->GetFormattedDescription(), "AssemblyInfo Updater [ Files: 2 ]");
}

// Both ways of writing a reference are renamed, but only for the exact name: %old% differs in case
// and %Older% is a longer name, so both stay. The selection and the property set name keep %Old%.
TEST_F(AssemblyInfoUpdaterTest, RenamingTouchesOnlyTheAttributes) {
  auto action = Updater("%Old%/a.cs", "A=%Old% and $(Old) and %old%\nB=%Older%");
  action->SetPropertySetForVersion("%Old%");
  TStringList renames;
  renames.Add("Old=New");
  action->RenameVariableReference(renames);
  // The text form ends each line with a break, the last one included.
  EXPECT_EQ(action->GetAttributes().Text(), "A=%New% and $(New) and %old%\nB=%Older%\n");
  EXPECT_EQ(action->GetSelection()[0], "%Old%/a.cs");
  EXPECT_EQ(action->GetPropertySetForVersion(), "%Old%");
}

}  // namespace
}  // namespace quillon::testing
