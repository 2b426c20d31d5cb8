// The AssemblyInfo pages and the COM reference page: the property-set list of both actions, its
// enabling, the file memo without empty lines, the attribute grid, and the plain bindings.
#include "plugins/dotnet/pages/assembly_info_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/dotnet/assemblyinfo/assembly_info_action_fixture.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_propset_action.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_updater_action.h"
#include "plugins/dotnet/comref/com_reference_fix_action.h"
#include "plugins/dotnet/pages/comref_frame.h"

namespace quillon::testing {
namespace {

using AssemblyInfoFramesTest = AssemblyInfoActionTest;

// The list offers version number sets by name, and the stored set is chosen only if it is among
// them. "Num" comes from the fixture and "Plain" is added here, which makes "Plain" index 1.
TEST_F(AssemblyInfoFramesTest, UpdaterOptionsListTheVersionSetsWhileAVersionCheckIsTicked) {
  auto numbers = std::make_shared<TKWDotNetVersionNumberPropertySetObject>();
  numbers->SetName("Plain");
  objects_->objects.push_back(numbers);
  auto action = Make<TKWAssemblyInfoUpdaterAction>("");
  action->SetPropertySetForVersion("Ver");
  TStringList files;
  files.SetText("a.cs\nb.vb\n");
  action->SetSelection(files);
  TAssemblyInfoUpdaterFrame page;
  page.ReadActionData(*action);
  // "Ver" is a Win32 set: not offered, so nothing is chosen.
  EXPECT_EQ(page.Control("cbPropertySet").Items, (std::vector<std::string>{"Num", "Plain"}));
  EXPECT_EQ(page.Control("cbPropertySet").ItemIndex, -1);
  EXPECT_FALSE(page.Control("cbPropertySet").Enabled);
  // Changing the box directly does not refresh the other controls. UpdateActions works out the
  // enabling again, so it must follow before the list is checked.
  page.Control("chkUpdateFileVersion").Checked = true;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("cbPropertySet").Enabled);
  page.Control("cbPropertySet").ItemIndex = 1;
  // The empty line between the two names must be dropped on writing, which leaves two files.
  page.Control("memFiles").Text = "a.cs\n\nc.cs\n";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetSelection().Text(), "a.cs\nc.cs\n");
  EXPECT_EQ(action->GetPropertySetForVersion(), "Plain");
  EXPECT_TRUE(action->GetUpdateAssemblyFileVersion());
}

TEST_F(AssemblyInfoFramesTest, AttributesGridDropsRowsWithoutAName) {
  auto action = Make<TKWAssemblyInfoUpdaterAction>("");
  TAssemblyInfoUpdaterEntriesFrame page;
  page.ReadActionData(*action);
  // An action without attributes still shows one blank row, so there is a place to type.
  EXPECT_EQ(page.Grid().RowCount(), 1);
  // Add stays disabled while the row has no name, which keeps blank rows from piling up.
  EXPECT_FALSE(page.Control("btnAdd").Enabled);
  page.Grid().Row(0) = {"AssemblyTitle", "\"%Name%\""};
  page.UpdateActions();
  EXPECT_TRUE(page.Control("btnAdd").Enabled);
  page.AddClicked();
  // A value alone is not enough to keep a row: this one has no name, so only the AssemblyTitle
  // line is written.
  page.Grid().Row(1).Value = "orphan";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetAttributes().Text(), "AssemblyTitle=\"%Name%\"\n");
}

TEST_F(AssemblyInfoFramesTest, ReaderPageAndComReferencePage) {
  auto reader = Make<TAssemblyInfoToPropSetAction>("Num");
  reader->SetAssemblyInfoPath("x.cs");
  reader->SetFailNoProperties(false);
  TAssemblyInfoToPropSetFrame page;
  page.ReadActionData(*reader);
  // "Num" was given to the action at creation and is found first in the list. Writing the page
  // takes the name from that choice again, so the last check on the reader expects it unchanged.
  EXPECT_EQ(page.Control("cbPropertySet").ItemIndex, 0);
  EXPECT_EQ(page.Control("edtFile").Text, "x.cs");
  EXPECT_FALSE(page.Control("chkFailNoProperties").Checked);
  page.Control("chkFailIncomplete").Checked = false;
  page.WriteActionData(*reader);
  EXPECT_FALSE(reader->GetFailIncompleteVersion());
  EXPECT_EQ(reader->GetPropertySetName(), "Num");

  auto fixer = Make<TKWDotNetComReferenceFixAction>("");
  // This page never reads the action. Its fields are filled by hand and written, so the checks
  // below show the writing direction alone, with the project file also appearing in the action's
  // description.
  TDotNetComRefFrame comPage;
  comPage.Control("edtProjectFile").Text = "p.csproj";
  comPage.Control("edtReferenceName").Text = "Lib";
  comPage.Control("edtProgID").Text = "Word.Document";
  comPage.WriteActionData(*fixer);
  EXPECT_EQ(fixer->GetFormattedDescription(), "Fix TlbImp Project Reference [ p.csproj ]");
  EXPECT_EQ(fixer->GetProgID(), "Word.Document");
  EXPECT_EQ(comPage.PageName(), "Options");
}

}  // namespace
}  // namespace quillon::testing
