// The ASP.NET pages: the memo of the IIS registration, and the rules that enable the
// precompiler's path, target and strong-name controls, with the values they write.
#include "plugins/dotnet/pages/aspnet_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/dotnet/aspnet_compiler_action.h"
#include "plugins/dotnet/aspnet_regiis_action.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

using AspNetFramesTest = DotNetActionTest;

// Reading splits the options at the line breaks, and the break after the last line adds no empty
// item. Writing ends each item with a break, the last one included, so the two stored lines plus
// "-norestart" give three breaks.
TEST_F(AspNetFramesTest, TheMemoLinesAreStoredEachWithALineBreak) {
  StandardMachine();
  auto action = Start<TASPIISRegGeneric>();
  action->SetOptions("-s W3SVC/1\r\n-enable\r\n");
  TASPdotNetIISInstallFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("Memo1").Items, (std::vector<std::string>{"-s W3SVC/1", "-enable"}));
  page.Control("Memo1").Items.push_back("-norestart");
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetOptions(), "-s W3SVC/1\r\n-enable\r\n-norestart\r\n");
}

// There are two radio groups: virtual path or metabase, and physical folder or none. The physical
// path field is enabled only while the virtual path and the physical folder are both chosen.
TEST_F(AspNetFramesTest, ThePhysicalFolderNeedsTheVirtualPathAndItsRadio) {
  StandardMachine();
  auto action = Start<TASPNetCompilerAction>();
  TASPNetCompilerFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("btnUseVirtual").Checked);
  EXPECT_TRUE(page.Control("btnNoPhysical").Checked);
  EXPECT_TRUE(page.Control("txtVirtualPath").Enabled);
  EXPECT_FALSE(page.Control("txtPhysicalPath").Enabled);
  page.Choose("btnUsePhysical");
  EXPECT_TRUE(page.Control("txtPhysicalPath").Enabled);
  // The metabase choice disables the other group without clearing it.
  page.Choose("btnUseFullMetabase");
  EXPECT_FALSE(page.Control("txtVirtualPath").Enabled);
  EXPECT_FALSE(page.Control("btnUsePhysical").Enabled);
  EXPECT_FALSE(page.Control("txtPhysicalPath").Enabled);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetUsePathSpecifier(), apMetabase);
  // Going back to the virtual path is enough to write apVirtualPhysical, because the physical
  // choice made earlier was kept.
  page.Choose("btnUseVirtual");
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetUsePathSpecifier(), apVirtualPhysical);
}

TEST_F(AspNetFramesTest, TheTargetControlsFollowTheTargetChoice) {
  StandardMachine();
  auto action = Start<TASPNetCompilerAction>();
  TASPNetTargetFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("btnNoTargetDir").Checked);
  EXPECT_FALSE(page.Control("boxRebuild").Checked);
  EXPECT_TRUE(page.Control("boxRebuild").Enabled);
  // Streaming the control's name tells which one failed, since the loop shares one check.
  for (const char* control : {"txtTargetDir", "boxUpdate", "boxOverwrite", "boxDebug", "boxFixedNames"}) {
    EXPECT_FALSE(page.Control(control).Enabled) << control;
  }
  // A target folder forces a rebuild: the box is ticked and locked, while the controls that were
  // disabled open up.
  page.ChooseTarget(true);
  EXPECT_TRUE(page.Control("boxRebuild").Checked);
  EXPECT_FALSE(page.Control("boxRebuild").Enabled);
  for (const char* control : {"txtTargetDir", "boxUpdate", "boxOverwrite", "boxDebug", "boxFixedNames"}) {
    EXPECT_TRUE(page.Control(control).Enabled) << control;
  }
  EXPECT_TRUE(page.Control("chkErrorStack").Enabled);
  // A stored target folder reads with the rebuild box checked.
  action->SetUseTargetDir(true);
  // A second page is needed here, because the first already has its box ticked by ChooseTarget and
  // would prove nothing about reading.
  TASPNetTargetFrame again;
  again.ReadActionData(*action);
  EXPECT_TRUE(again.Control("boxRebuild").Checked);
}

TEST_F(AspNetFramesTest, TheKeyContainerEnablesItsNameAndBothBoxes) {
  StandardMachine();
  auto action = Start<TASPNetCompilerAction>();
  // The action holds a container name while the key file is chosen, so the page must carry "C"
  // through a disabled field and still write it back at the end.
  action->SetUseStrongName(snKeyFile);
  action->SetKeyContainerName("C");
  TASPNetStrongNameFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("txtKeyFilePath").Enabled);
  EXPECT_FALSE(page.Control("txtKeyContainerName").Enabled);
  EXPECT_FALSE(page.Control("boxDelaySign").Enabled);
  page.Choose("btnUseKeyContainer");
  EXPECT_FALSE(page.Control("txtKeyFilePath").Enabled);
  EXPECT_TRUE(page.Control("txtKeyContainerName").Enabled);
  EXPECT_TRUE(page.Control("boxAllowPartially").Enabled);
  // This field is disabled by now. Text in it is written all the same, so switching the radio
  // loses no entry.
  page.Control("txtKeyFilePath").Text = "k.snk";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetUseStrongName(), snKeyContainer);
  EXPECT_EQ(action->GetKeyFilePath(), "k.snk");  // every field is stored, whatever the choice
  EXPECT_EQ(action->GetKeyContainerName(), "C");
}

}  // namespace
}  // namespace quillon::testing
