// The global assembly cache pages: which radio reads each source, what they write back, the
// reference panel's enabling and the order in which the page's checks stop, and the download
// cache page's own version list.
#include "plugins/dotnet/pages/gac_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/dotnet/gac_actions.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

using GacFramesTest = DotNetActionTest;

// Reading tests the list file flag first, then the path flag, and falls back to the name when
// neither is set, as with the new action here.
TEST_F(GacFramesTest, TheUninstallRadiosFollowListThenPathThenName) {
  StandardMachine();
  auto action = Start<TGACUninstallAction>();
  TGACUninstallFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbAssemblyName").Checked);
  // Both flags are set on purpose, a state the radios cannot show. The list file wins and the path
  // radio stays clear.
  action->SetUseAssemblyPath(true);
  action->SetUseListFile(true);
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbAssemblyListfile").Checked);
  EXPECT_FALSE(page.Control("rbAssemblyPath").Checked);
  // Choosing a source moves the selection, so the write clears the list file flag and leaves the
  // path flag as the only one set.
  page.ChooseAssemblySource("rbAssemblyPath");
  page.Control("txtAssemblyName").Text = "kept";
  page.WriteActionData(*action);
  EXPECT_FALSE(action->GetUseListFile());
  EXPECT_TRUE(action->GetUseAssemblyPath());
  EXPECT_EQ(action->GetAssemblyName(), "kept");  // every field is stored, whatever the choice
}

// The install page hides the name radio, so a new action falls back to the path here, not to the
// name as on the uninstall page.
TEST_F(GacFramesTest, TheReferencePanelIsEnabledOnlyWithReferenceCounting) {
  StandardMachine();
  auto action = Start<TGACInstallAction>();
  TGACInstallFrame page;
  page.ReadActionData(*action);
  EXPECT_FALSE(page.Control("rbAssemblyName").Visible);
  EXPECT_TRUE(page.Control("rbAssemblyPath").Checked);
  EXPECT_FALSE(page.Control("pnlRefCount").Enabled);
  EXPECT_FALSE(page.Control("txtID").Enabled);
  page.Control("chkRefCount").Checked = true;
  // The check box state is set directly, so UpdateActions is called to carry it to the panel and
  // the fields inside it.
  page.UpdateActions();
  EXPECT_TRUE(page.Control("pnlRefCount").Enabled);
  EXPECT_TRUE(page.Control("txtScheme").Enabled);
}

// One row of the validation table: the page to build, the source chosen on it, the single field
// filled in, and the message expected from the first rule that fails.
struct CheckCase {
  const char* name;
  bool uninstall;
  const char* radio;
  const char* filled;  // the one edit given a text, or nullptr
  bool refCount;
  const char* message;  // nullptr: the page accepts
};

class GacFrameChecksTest : public GacFramesTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(GacFrameChecksTest, StopAtTheFirstFailingRule) {
  StandardMachine();
  const CheckCase& c = GetParam();
  // Both pages are held through their common base, so the steps after the branch are the same for
  // install and uninstall.
  std::unique_ptr<TGACAssemblyFrame> page;
  if (c.uninstall) {
    page = std::make_unique<TGACUninstallFrame>();
    page->ReadActionData(*Start<TGACUninstallAction>());
  } else {
    page = std::make_unique<TGACInstallFrame>();
    page->ReadActionData(*Start<TGACInstallAction>());
  }
  // The source is chosen after the read, because reading sets the radios from the action and would
  // undo an earlier choice.
  page->ChooseAssemblySource(c.radio);
  if (c.filled) page->Control(c.filled).Text = "x";
  page->Control("chkRefCount").Checked = c.refCount;
  // The scheme is filled in each case while ID and Description stay blank. Reference counting is
  // therefore incomplete whenever it is on, and a scheme left over with counting off must not
  // matter.
  page->Control("txtScheme").Text = "s";
  EXPECT_EQ(page->Validate(), c.message == nullptr);
  // An accepted page has an empty message. The null pointer is turned into an empty text first,
  // since a string cannot be compared with null.
  EXPECT_EQ(page->ValidationMessage(), c.message ? c.message : "");
}

const char* const kReference = "Scheme, ID, and Description are all required for reference counting.";

// The cases fix the order of the rules. InstallPathFirst breaks two rules, an empty path and
// incomplete reference data, and must report the path. UninstallList and UninstallPath fill a
// field of another source, which must not satisfy the chosen one. The names become part of the
// test names, so they have to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, GacFrameChecksTest,
    ::testing::Values(
        CheckCase{"InstallPathFirst", false, "rbAssemblyPath", nullptr, true, "Assembly Path is required."},
        CheckCase{"InstallList", false, "rbAssemblyListfile", nullptr, false, "Assembly Listfile is required."},
        CheckCase{"InstallReference", false, "rbAssemblyPath", "txtAssemblyPath", true, kReference},
        CheckCase{"InstallAccepted", false, "rbAssemblyListfile", "txtAssemblyListFile", false, nullptr},
        CheckCase{"UninstallNameFirst", true, "rbAssemblyName", nullptr, true, "Assembly Name is required."},
        CheckCase{"UninstallList", true, "rbAssemblyListfile", "txtAssemblyPath", false,
                  "Assembly Listfile is required."},
        CheckCase{"UninstallPath", true, "rbAssemblyPath", "txtAssemblyName", true, "Assembly Path is required."},
        CheckCase{"UninstallReference", true, "rbAssemblyName", "txtAssemblyName", true, kReference}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GacFramesTest, TheDownloadCachePageListsEveryVersion) {
  StandardMachine();
  auto action = Start<TGACListAction>();
  TGACListFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbList").Checked);
  EXPECT_EQ(page.Control("cbSDKs").Items, (std::vector<std::string>{"v2.0", "v3.5", "v4.0"}));
  // Index 1, "v3.5", is preselected for a new action; index 2, chosen below, is written back as
  // the text "v4.0" and not as a number.
  EXPECT_EQ(page.Control("cbSDKs").ItemIndex, 1);
  page.Control("rbDelete").Checked = true;
  page.Control("rbUseSDK").Checked = true;
  page.Control("cbSDKs").ItemIndex = 2;
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetDeleteDownloadCache());
  EXPECT_EQ(action->GetSDKVersion(), "v4.0");
}

}  // namespace
}  // namespace quillon::testing
