// The compiler pages: the target list by its texts, the resource-list editor, the code page
// picker and label, the J# package grid, the project page's configuration list, and the list
// editor each "..." button asks for.
#include "plugins/dotnet/pages/compiler_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/dotnet/compilers/csharp_compiler_action.h"
#include "plugins/dotnet/compilers/csproj_compiler_action.h"
#include "plugins/dotnet/compilers/jsharp_compiler_action.h"
#include "plugins/dotnet/pages/compiler_dialogs.h"
#include "plugins/dotnet/pages/compiler_path_editor.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// The tests start on the fixture's standard machine and leave no path editor behind.
class CompilerFramesTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    DotNetActionTest::SetUp();
    StandardMachine();
  }
  // The editor is set through a free function and outlives a page, and a test's editor may refer
  // to that test's local variables. Clearing it here also covers a test that stopped early at an
  // ASSERT.
  void TearDown() override {
    SetCompilerPathEditor({});
    DotNetActionTest::TearDown();
  }
};

TEST_F(CompilerFramesTest, TheTargetListReadsByPositionAndWritesOnlyAKnownText) {
  auto action = Start<TKWCSharpCompilerAction>();
  // Module stands third in the list, so reading gives index 2 along with its text.
  action->SetTarget(TDotNetTarget::Module);
  TCSharpCompilerMainFrame page;
  EXPECT_EQ(page.PageName(), "Files && Directories");
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbTarget").Text, "Module");
  EXPECT_EQ(page.Control("cmbTarget").ItemIndex, 2);
  // Only the text changes here. The result is WindowsExe, so writing goes by the text and not by
  // the index left from reading.
  page.Control("cmbTarget").Text = "Windows Executable";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetTarget(), TDotNetTarget::WindowsExe);
  // A text that is not in the list leaves the action's target as it was.
  page.Control("cmbTarget").Text = "Something else";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetTarget(), TDotNetTarget::WindowsExe);
}

TEST_F(CompilerFramesTest, FileAlignTakesDefaultWithoutCaseAndNumbersExactly) {
  auto action = Start<TKWCSharpCompilerAction>();
  TCSharpCompilerOptionsFrame page;
  page.ReadActionData(*action);
  page.Control("cmbFileAlign").Text = "4096";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetFileAlign(), fa4096);
  // The lower-case word still matches the default entry.
  page.Control("cmbFileAlign").Text = "default";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetFileAlign(), faDefault);
  page.Control("cmbFileAlign").Text = "1000";
  // The action is changed behind the page's back, so that keeping fa512 can be told apart from
  // falling back to faDefault, which the previous write had stored. "1000" is no known alignment,
  // so nothing is written.
  action->SetFileAlign(fa512);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetFileAlign(), fa512);
}

// The walk goes through the editor's row rules: there is always at least one row, Add needs the
// current row to be filled, and blank rows stay out of the joined text.
TEST(ResourceListEditor, JoinsRowsWithAndWithoutIdentifiers) {
  TResourceListEditor editor("");
  ASSERT_EQ(editor.Rows().size(), 1u);
  EXPECT_FALSE(editor.CanAdd());
  EXPECT_FALSE(editor.CanDelete());
  editor.SetCell(0, "a", "x");
  EXPECT_TRUE(editor.CanAdd());
  // Add moves the current row to the new blank one, which is why CanAdd turns false again.
  editor.Add();
  EXPECT_EQ(editor.Current(), 1);
  EXPECT_FALSE(editor.CanAdd());
  // Without an identifier the row is joined as the file alone, with no equals sign: "a=x" and "b"
  // give "a=x,b".
  editor.SetCell(1, "b", "");
  EXPECT_EQ(editor.ListText(), "a=x,b");
  editor.Add();
  EXPECT_EQ(editor.ListText(), "a=x,b");
  // This removes the blank third row, which Add had made current. The next Delete acts on row 0
  // and takes "a=x" away, leaving "b".
  editor.Delete();
  editor.SetCurrent(0);
  editor.Delete();
  EXPECT_EQ(editor.ListText(), "b");
  // Deleting the last filled row leaves a single blank one in its place, so the row count stays at
  // one while the text becomes empty.
  editor.Delete();
  ASSERT_EQ(editor.Rows().size(), 1u);
  EXPECT_EQ(editor.ListText(), "");
}

TEST(ResourceListEditor, SplitsTheListIntoRows) {
  TResourceListEditor editor("a.resources=Main,b.txt");
  // The count is asserted first because the checks below index into the rows.
  ASSERT_EQ(editor.Rows().size(), 2u);
  EXPECT_EQ(editor.Rows()[0].File, "a.resources");
  EXPECT_EQ(editor.Rows()[0].Identifier, "Main");
  EXPECT_EQ(editor.Rows()[1].File, "b.txt");
}

TEST_F(CompilerFramesTest, ChoosingCodePage65001WritesItsNumberAndShowsItsName) {
  TCodePageForm picker;
  std::string message;
  // Confirming without a selection fails and fills in the message the form would show.
  EXPECT_FALSE(picker.Confirm(message));
  EXPECT_EQ(message, "Please select a code page.");
  const auto& lines = picker.Lines();
  // The line is looked up by its number prefix, so the test does not depend on where the code page
  // stands in the list.
  const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("65001 - "); });
  ASSERT_NE(at, lines.end());
  picker.Select(static_cast<int>(at - lines.begin()));
  EXPECT_TRUE(picker.Confirm(message));
  auto action = Start<TKWCSharpCompilerAction>();
  TCSharpCompilerOptionsFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("lblCodePageName").Caption, "");
  // The picker's choice sets two controls at once: the number goes to the text field, which is
  // what gets written, and the name goes to the label.
  page.ChooseCodePage(picker);
  EXPECT_EQ(page.Control("txtCodePage").Text, "65001");
  EXPECT_EQ(page.Control("lblCodePageName").Caption, "UTF-8");
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetCodePage(), "65001");
}

TEST_F(CompilerFramesTest, TheJSharpPackageGridReadsAndWritesItsLines) {
  auto action = Start<TKWJSharpCompilerAction>();
  action->JCPA().Add("com.x=Ax");
  TJSharpCompilerOptionsFrame page;
  page.ReadActionData(*action);
  // This is a reference into the page, so edits made through it are what WriteActionData sees.
  TNameValueGrid& grid = page.JcpaGrid();
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Row(0).Name, "com.x");
  grid.Add();
  grid.Row(1) = {"com.y", "Ay"};
  // The third row is left blank on purpose: it must not reach the action's list.
  grid.Add();
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetJCPA().CommaText(), "com.x=Ax,com.y=Ay");
  grid.SetCurrent(0);
  grid.Delete();
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetJCPA().CommaText(), "com.y=Ay");
}

TEST_F(CompilerFramesTest, TheProjectPageListsConfigurationsInFileOrderKeepingTheStoredOne) {
  const std::string project = folder_.Path() + "/hello";
  // The project is copied under the temp folder, where the action's %Dir% path finds it.
  std::filesystem::copy(FixturesDir() + "/dotnet/compilers/hello", project);
  auto action = Start<TKWCSProjCompilerAction>();
  action->SetProjectFile("%Dir%/hello/Hello.csproj");
  action->SetConfigName("Release");
  TProjectCompilerFrame page;
  EXPECT_EQ(page.PageName(), "C# Project");
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbConfig").Items, (std::vector<std::string>{"Debug", "Release"}));
  EXPECT_EQ(page.Control("cmbConfig").ItemIndex, 1);
  // Reloading looks up the current text in the configurations. "Other" is not among them, so the
  // index becomes -1.
  page.Control("cmbConfig").Text = "Other";
  page.ReloadConfigurations();
  EXPECT_EQ(page.Control("cmbConfig").ItemIndex, -1);
  page.Control("cmbConfig").Text = "Debug";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetConfigName(), "Debug");
}

TEST_F(CompilerFramesTest, TheListButtonsAskTheEditorWithTheirCaptionsAndSeparators) {
  std::vector<TPathEditRequest> asked;
  SetCompilerPathEditor([&](IKWAction&, std::string& text, const TPathEditRequest& request) {
    asked.push_back(request);
    // The separator is a single character, so "added" is wrapped in a string: adding a character
    // to a plain literal would move the pointer instead of joining text.
    text += request.Separator + std::string("added");
    return true;
  });
  auto action = Start<TKWCSharpCompilerAction>();
  action->SetFiles("a.cs");
  TCSharpCompilerMainFrame files;
  files.ReadActionData(*action);
  files.EditFiles();
  EXPECT_EQ(files.Control("txtFiles").Text, "a.cs;added");
  TCSharpCompilerOptionsFrame options;
  options.ReadActionData(*action);
  options.EditDefines();
  // Both buttons must have asked before asked[0] and asked[1] can be read.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Caption, "Files to compile");
  EXPECT_EQ(asked[0].GroupCaption, "Files");
  EXPECT_FALSE(asked[0].SelectFile);
  EXPECT_EQ(asked[1].Caption, "Define Preprocessor Symbols");
  EXPECT_TRUE(asked[1].HideBrowse);
  EXPECT_EQ(asked[1].Separator, ';');
  // With no editor set, the button changes nothing, so the text keeps the single "added" from the
  // first call.
  SetCompilerPathEditor({});
  files.EditFiles();
  EXPECT_EQ(files.Control("txtFiles").Text, "a.cs;added");
}

struct PageNameCase {
  const char* name;
  // A plain function pointer lets one table hold pages of different types, each through its own
  // NameOf instance.
  std::string (*pageName)();
  const char* expected;
};
template <class P>
std::string NameOf() {
  return P().PageName();
}
class CompilerPageNameTest : public ::testing::TestWithParam<PageNameCase> {};
TEST_P(CompilerPageNameTest, NamesItsTab) { EXPECT_EQ(GetParam().pageName(), GetParam().expected); }
// The last argument names each case. GoogleTest allows only letters, digits and underscores there,
// so the separate name field is used and not the page name with its spaces and signs.
INSTANTIATE_TEST_SUITE_P(
    Pages, CompilerPageNameTest,
    ::testing::Values(PageNameCase{"VBResources", NameOf<TVBDotNetCompilerResourcesFrame>, "Resources && Language"},
                      PageNameCase{"CSharpResources", NameOf<TCSharpCompilerResourcesFrame>, "Resources"},
                      PageNameCase{"Debugging", NameOf<TJSharpCompilerDebuggingFrame>, "Debugging"},
                      PageNameCase{"Assemblies", NameOf<TVBDotNetCompilerAssembliesFrame>, "Assemblies"},
                      PageNameCase{"VBProject", NameOf<TVBProjPropertyPage>, "VB.NET Project"},
                      PageNameCase{"JSharpProject", NameOf<TJSharpPropertyPage>, "J# Project"},
                      PageNameCase{"Builder", NameOf<TCSharpBuilderPropertyPage>, "C# Builder Project"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::testing
