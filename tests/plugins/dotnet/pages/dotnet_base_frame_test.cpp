// The version panel of the .NET tool pages over fake machines: the default radio's caption and
// state, which versions the list offers, what is selected and what is written back.
#include "plugins/dotnet/pages/dotnet_base_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/dotnet/aspnet_compiler_action.h"
#include "plugins/dotnet/gac_actions.h"
#include "plugins/dotnet/pages/aspnet_frames.h"
#include "plugins/dotnet/pages/gac_frames.h"
#include "plugins/dotnet/regsvcs_action.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

using DotNetBaseFrameTest = DotNetActionTest;

// The hosted version v1.1 becomes the default, but the action does not accept it. The default
// radio is therefore disabled with the reason in its caption, and the page opens on the explicit
// choice at v2.0, index 0.
TEST_F(DotNetBaseFrameTest, ADefaultBelowTheMinimumCannotBeChosen) {
  machine_.AddFramework("v1.1", false);
  machine_.AddFramework("v2.0", false);
  machine_.AddFramework("v3.5", false);
  machine_.Install();
  // The object must stay alive while the page reads, since the hosted version is replaced only for
  // its scope.
  TScopedHostedVersion hosted("v1.1");
  auto action = Start<TASPNetCompilerAction>();
  TASPNetCompilerFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("lblSDKVer").Caption, "Framework Version");
  const TControlState& useDefault = page.Control("rbUseDefaultSDK");
  EXPECT_EQ(useDefault.Caption, "Use default Framework version (v1.1) (Not a supported version for this action)");
  EXPECT_FALSE(useDefault.Enabled);
  EXPECT_FALSE(useDefault.Checked);
  EXPECT_TRUE(page.Control("rbUseSDK").Checked);
  // Only versions the action accepts are offered; the one in use is selected.
  EXPECT_EQ(page.Control("cbSDKs").Items, (std::vector<std::string>{"v2.0", "v3.5"}));
  EXPECT_EQ(page.Control("cbSDKs").ItemIndex, 0);
}

TEST_F(DotNetBaseFrameTest, WithoutSdksTheDefaultSaysSoAndTheListIsEmpty) {
  // The second argument says whether the framework has an SDK. With false, v4.0 cannot serve a GAC
  // tool, so the list stays empty.
  machine_.AddFramework("v4.0", false);
  machine_.Install();
  auto action = Start<TGACInstallAction>();
  action->SetOverrideSDKDefault(true);
  // v1.0 is not installed on this machine, which makes it plain afterwards that the stored text
  // was kept and not replaced by a detected version.
  action->SetSDKVersion("v1.0");
  TGACInstallFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("rbUseDefaultSDK").Caption, "Use default SDK version (No SDKs were found)");
  EXPECT_TRUE(page.Control("cbSDKs").Items.empty());
  EXPECT_EQ(page.Control("cbSDKs").ItemIndex, -1);
  // With nothing to choose the stored version stays.
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetOverrideSDKDefault());
  EXPECT_EQ(action->GetSDKVersion(), "v1.0");
}

// Of four registered entries two are offered: the repeated v2.0 is merged and v4.0 has no SDK. The
// default is then v3.5, the newest one left, and it is selected at index 1 although the default
// radio is ticked.
TEST_F(DotNetBaseFrameTest, AVersionListedTwiceIsOfferedOnceAndAChoiceIsWritten) {
  machine_.AddFramework("v2.0", true);
  machine_.AddFramework("v2.0", true);
  machine_.AddFramework("v3.5", true);
  machine_.AddFramework("v4.0", false);
  machine_.Install();
  auto action = Start<TGACInstallAction>();
  TGACInstallFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("rbUseDefaultSDK").Caption, "Use default SDK version (v3.5)");
  EXPECT_TRUE(page.Control("rbUseDefaultSDK").Checked);
  // SDK tools are offered only the frameworks that have an SDK.
  EXPECT_EQ(page.Control("cbSDKs").Items, (std::vector<std::string>{"v2.0", "v3.5"}));
  EXPECT_EQ(page.Control("cbSDKs").ItemIndex, 1);
  // Picking a version from the list also turns the default off: writing stores v2.0 together with
  // the override flag.
  page.ChooseVersion(0);
  page.Control("chkUse64BitTools").Checked = true;
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetOverrideSDKDefault());
  EXPECT_EQ(action->GetSDKVersion(), "v2.0");
  EXPECT_EQ(action->GetArchitecture(), ta64);
}

TEST_F(DotNetBaseFrameTest, TheGenericVersionPageNamesItselfByTheToolType) {
  StandardMachine();
  TDotNetToolGenericVersionFrame page;
  // The page has a name before it has read an action. Reading one can change it, as the GAC tool
  // does below with "SDK Version".
  EXPECT_EQ(page.PageName(), "Framework Version");
  auto regsvcs = Start<TRegsvcsAction>();
  page.ReadActionData(*regsvcs);
  EXPECT_EQ(page.PageName(), "Framework Version");
  EXPECT_FALSE(page.Control("lblMain").Visible);
  // A new page is used so that its name comes from the GAC action alone.
  TDotNetToolGenericVersionFrame sdkPage;
  auto gac = Start<TGACListAction>();
  sdkPage.ReadActionData(*gac);
  EXPECT_EQ(sdkPage.PageName(), "SDK Version");
}

}  // namespace
}  // namespace quillon::testing
