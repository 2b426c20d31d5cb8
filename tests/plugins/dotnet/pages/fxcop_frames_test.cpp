// The FxCop pages: lists kept as comma text, entries unique without regard to case, the edit
// that removes an emptied entry, the default rules folder, the culture list, the hints and the
// option page of the tool's location.
#include "plugins/dotnet/pages/fxcop_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/design/fake_design_host.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/fxcop/fxcop_action.h"
#include "plugins/dotnet/fxcop/fxcop_options.h"

namespace quillon::testing {
namespace {

// Runs the FxCop pages without a user interface, by setting control states and calling page
// methods as a click would. The property page tests load a page from the shared action, change it,
// write it back and check what the action then holds. Prompts and file dialogs are answered from
// host_, so an answer has to be set before the call that asks for it. SetUp stores a tool path
// that the hint test and the option page test read back, so a change to that path breaks both.
class FxCopFramesTest : public DotNetConsoleTest {
 protected:
  void SetUp() override {
    DotNetConsoleTest::SetUp();
    // The option class is registered before FxCopOptions() hands out the object that receives the
    // tool path.
    OptionsService()->RegisterOption(OptionsClassOf<TKWFxCopOptions>(), "FXCOPICON");
    fxcop_options::FxCopOptions()->SetFxCopExe("/tools/fxcop/FxCopCmd.exe");
    action_ = std::make_shared<TKWFxCopAction>();
  }
  ScopedFileDialogs host_;
  std::shared_ptr<TKWFxCopAction> action_;
};

TEST_F(FxCopFramesTest, TargetsAreSortedUniqueAndSurviveBlanks) {
  // The quotes belong to the comma text only: they hold a path with a blank together as one entry,
  // and the list shows it without them.
  action_->SetTargets("b.dll,\"c:\\my dir\\a.dll\"");
  TFrameFxCopTargets page;
  page.ReadActionData(*action_);
  EXPECT_EQ(page.Control("lstTargets").Items, (std::vector<std::string>{"b.dll", "c:\\my dir\\a.dll"}));
  // Each AddOtherTarget takes the next answer. "B.DLL" matches "b.dll" apart from case and adds
  // nothing, while "a.dll" is new and moves to the front because the list is kept sorted.
  host_.dialogs->queryAnswers = {std::string("B.DLL"), std::string("a.dll")};
  page.AddOtherTarget();
  page.AddOtherTarget();
  EXPECT_EQ(host_.dialogs->queries.front().preset, "*.*");
  EXPECT_EQ(page.Control("lstTargets").Items,
            (std::vector<std::string>{"a.dll", "b.dll", "c:\\my dir\\a.dll"}));
  page.WriteActionData(*action_);
  // Only the entry with a blank gets its quotes back, so the text can be read again as the same
  // three entries.
  EXPECT_EQ(action_->GetTargets(), "a.dll,b.dll,\"c:\\my dir\\a.dll\"");
}

TEST_F(FxCopFramesTest, AnEmptiedEditRemovesTheEntry) {
  action_->SetRules("one.dll,two.dll");
  TFrameFxCopRules page;
  page.ReadActionData(*action_);
  page.Control("lstRules").ItemIndex = 0;
  // An answer with no text means removal: entry 0, "one.dll", leaves the list instead of staying
  // as a blank line.
  host_.dialogs->queryAnswers = {std::string("")};
  page.EditItem("lstRules");
  EXPECT_EQ(host_.dialogs->queries.back().caption, "Edit value");
  EXPECT_EQ(host_.dialogs->queries.back().preset, "one.dll");
  EXPECT_EQ(page.Control("lstRules").Items, (std::vector<std::string>{"two.dll"}));
  // The second call finds the folder already listed, so it adds no duplicate and the folder stays
  // the current entry at index 1.
  page.AddDefaultRulesFolder();
  page.AddDefaultRulesFolder();
  EXPECT_EQ(page.Control("lstRules").Items, (std::vector<std::string>{"two.dll", "$(FxCopDir)\\Rules"}));
  EXPECT_EQ(page.Control("lstRules").ItemIndex, 1);
  // The exclusions come from a memo, one per line, and are joined by the same rule: "CA 2000" is
  // quoted for its blank and "CA1000" is not.
  page.Control("memExclude").Items = {"CA1000", "CA 2000"};
  page.WriteActionData(*action_);
  EXPECT_EQ(action_->GetRules(), "two.dll,$(FxCopDir)\\Rules");
  EXPECT_EQ(action_->GetExludeRules(), "CA1000,\"CA 2000\"");
  page.SetHint("$(FxCopDir)\\Rules");
  // The variable is replaced by the folder of the stored FxCopCmd.exe with its trailing slash,
  // "/tools/fxcop/", so the slash and the backslash stand side by side.
  EXPECT_EQ(page.GetHint(), "/tools/fxcop/\\Rules");
}

TEST_F(FxCopFramesTest, DeleteRemovesEverySelectedEntry) {
  action_->SetAnalyzeTypes("A,B,C");
  TFrameFxCopTypesAndMembers page;
  page.ReadActionData(*action_);
  // Two separate entries are selected at once. Removing A must not shift the index meant for C, so
  // that exactly B is left.
  page.Control("lstTypes").Selected = {0, 2};
  page.DeleteItems("lstTypes");
  host_.dialogs->queryAnswers = {std::string("N.T")};
  page.AddType();
  EXPECT_EQ(host_.dialogs->queries.back().preset, "*");
  page.WriteActionData(*action_);
  EXPECT_EQ(action_->GetAnalyzeTypes(), "B,N.T");
}

TEST_F(FxCopFramesTest, AFolderIsAddedOnceAsTheCurrentEntry) {
  TFrameFxCopAdditional page;
  page.ReadActionData(*action_);
  TFileDialogAnswer folder;
  folder.Confirmed = true;
  folder.Files = {"/deps"};
  // One confirmed answer serves both AddDirectory calls, so the second brings the same folder
  // again and must leave a single entry.
  host_.dialogs->answer = folder;
  page.AddDirectory();
  page.AddDirectory();
  EXPECT_EQ(host_.dialogs->requests.back().Title, "Select Directory");
  EXPECT_EQ(page.Control("lstDirectories").Items, (std::vector<std::string>{"/deps"}));
  page.Control("chkSearchGac").Checked = true;
  page.WriteActionData(*action_);
  EXPECT_EQ(action_->GetDirectories(), "/deps");
  EXPECT_TRUE(action_->GetSearchGac());
}

TEST_F(FxCopFramesTest, ACultureNotListedShowsNothingAndSavesEmpty) {
  action_->SetCulture("xx");
  TFrameFxCopOptions page;
  page.ReadActionData(*action_);
  EXPECT_EQ(page.Control("cbCulture").ItemIndex, -1);
  EXPECT_EQ(page.Control("cbCulture").Items.size(), 69u);
  page.WriteActionData(*action_);
  // With no entry selected the page writes an empty culture, so loading and saving replaces the
  // unknown "xx" rather than keeping it.
  EXPECT_EQ(action_->GetCulture(), "");
  action_->SetCulture("zh-CHT");
  page.ReadActionData(*action_);
  // This is the last of the 69 entries, index 68, which also proves that a second read replaces
  // the earlier empty selection.
  EXPECT_EQ(page.Control("cbCulture").ItemIndex, 68);
  EXPECT_TRUE(page.Control("chkCaptureOutput").Checked);
}

TEST_F(FxCopFramesTest, TheOptionPageShowsAndStoresTheLocation) {
  // The page takes the general options interface, so the FxCop object is cast to it. The assertion
  // ends the test before a null pointer could be dereferenced below.
  auto options = std::dynamic_pointer_cast<IKWOptionsObject>(fxcop_options::FxCopOptions());
  ASSERT_TRUE(options);
  std::shared_ptr<IKWOptionPage> page = std::make_shared<TFxCopOptionsFrame>();
  EXPECT_EQ(page->GetPageName(), "FxCop");
  page->ReadOptions(*options);
  auto& frame = dynamic_cast<TFxCopOptionsFrame&>(*page);
  EXPECT_EQ(frame.Location.Text, "/tools/fxcop/FxCopCmd.exe");
  TFileDialogAnswer chosen;
  chosen.Confirmed = true;
  chosen.Files = {"/other/FxCopCmd.exe"};
  host_.dialogs->answer = chosen;
  frame.BrowseLocation();
  // The dialog opens in the folder of the path shown at that moment, with the file name cut off.
  EXPECT_EQ(host_.dialogs->requests.back().InitialDir, "/tools/fxcop/");
  EXPECT_EQ(host_.dialogs->requests.back().Filter, "FxCopCmd.Exe|FxCopCmd.exe");
  page->WriteOptions(*options);
  EXPECT_EQ(fxcop_options::FxCopOptions()->GetFxCopExe(), "/other/FxCopCmd.exe");
}

}  // namespace
}  // namespace quillon::testing
