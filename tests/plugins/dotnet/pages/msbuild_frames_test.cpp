// The MSBuild pages: the enabling by version, the version left alone without a selection, the
// targets and property names read from the project and handed to the properties page, and the
// properties grid with its name list.
#include "plugins/dotnet/pages/msbuild_frames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/property_pages.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Tests the two MSBuild pages together, because the project page passes property names to the
// properties page. This list plays the editor that owns both, and the project page reaches its
// neighbour through it. SetUp writes a small project, a file it imports and a solution to a
// temporary folder, and the tests compare the page lists with the names in those files. Changing a
// target or property name there means changing the expected lists too.
class TPageList : public IPropertyPageOwner {
 public:
  std::vector<std::shared_ptr<IInterface>> pages;
  int GetPageCount() const override { return static_cast<int>(pages.size()); }
  // An index below zero or past the end gives null, so a caller can probe for pages without
  // reading outside the vector.
  std::shared_ptr<IInterface> GetPage(int index) const override {
    return index >= 0 && index < GetPageCount() ? pages[static_cast<std::size_t>(index)] : nullptr;
  }
};

class MSBuildFramesTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    DotNetActionTest::SetUp();
    StandardMachine();
    owner_ = std::make_shared<TPageList>();
    project_ = std::make_shared<TMSBuildProjectFrame>();
    properties_ = std::make_shared<TMSBuildPropertyFrame>();
    owner_->pages = {project_, properties_};
    // Only the project page is given the owner, since it is the one that looks up the other page.
    project_->SetOwner(owner_);
    // Imported and Shared are declared in this file alone, so their presence in a list shows that
    // the import was followed.
    std::ofstream(folder_.Path() + "/common.targets")
        << "<Project><PropertyGroup><Imported/></PropertyGroup><Target Name=\"Shared\"/></Project>";
    // The first import is a plain relative name beside the project. The second has a property in
    // its path and no file is written for it, so it must add nothing and must not stop the
    // reading.
    std::ofstream(folder_.Path() + "/app.csproj")
        << "<Project DefaultTargets=\"Build\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
           "<PropertyGroup><Configuration>Debug</Configuration><OutDir>bin</OutDir></PropertyGroup>"
           "<Import Project=\"common.targets\"/><Import Project=\"$(MSBuildToolsPath)\\x.targets\"/>"
           "<Target Name=\"Build\"/><Target Name=\"Clean\"/></Project>";
    // The content is not XML: a solution must not be read as a project.
    std::ofstream(folder_.Path() + "/all.sln") << "x";
  }

  std::shared_ptr<TPageList> owner_;
  std::shared_ptr<TMSBuildProjectFrame> project_;
  std::shared_ptr<TMSBuildPropertyFrame> properties_;
};

TEST_F(MSBuildFramesTest, VersionEnablesParallelBuildFromThreeFiveAndIsKeptWithoutASelection) {
  auto action = Start<TMSBuildAction>();
  action->SetMaxCPUCount(3);
  action->SetMSBuildVersion(v4);
  project_->ReadActionData(*action);
  EXPECT_TRUE(project_->Control("cbMaxCPU").Enabled);
  EXPECT_TRUE(project_->Control("chkNodeReuse").Enabled);
  EXPECT_EQ(project_->Control("cbMaxCPU").ItemIndex, 3);
  // Going from v4 to v3 must switch off the processor list with its label and the node reuse box,
  // which v4 had enabled.
  project_->ChooseVersion(v3);
  EXPECT_FALSE(project_->Control("cbMaxCPU").Enabled);
  EXPECT_FALSE(project_->Control("lblMaxCPU").Enabled);
  EXPECT_FALSE(project_->Control("chkNodeReuse").Enabled);

  // A new action has no version, so neither list shows a selection, even though a processor count
  // of 5 is stored.
  auto fresh = Start<TMSBuildAction>();
  fresh->SetMaxCPUCount(5);
  project_->ReadActionData(*fresh);
  EXPECT_EQ(project_->Control("cbVersion").ItemIndex, -1);
  EXPECT_EQ(project_->Control("cbMaxCPU").ItemIndex, -1);
  project_->Control("chk64Bit").Checked = true;
  // A list without a selection writes nothing, so the unknown version and the count of 5 survive.
  // Writing the -1 instead would lose them. The 64-bit box does not depend on the version and is
  // stored.
  project_->WriteActionData(*fresh);
  EXPECT_EQ(fresh->GetMSBuildVersion(), vUnknown);
  EXPECT_EQ(fresh->GetMaxCPUCount(), 5);
  EXPECT_EQ(fresh->GetArchitecture(), ta64);
}

TEST_F(MSBuildFramesTest, ProjectGivesTargetsAndPropertyNames) {
  auto action = Start<TMSBuildAction>();
  action->SetMSBuildVersion(v17);
  action->SetBuildFile("%Dir%/app.csproj");
  TStringList lines;
  lines.SetText("OutDir=out\n");
  action->SetProperties(lines);
  // The properties page is read first, so OutDir is already in its grid when the project page
  // hands over the names, and can be left out of the offer.
  properties_->ReadActionData(*action);
  project_->ReadActionData(*action);
  EXPECT_EQ(project_->Control("cbTargets").Items, (std::vector<std::string>{"Build", "Clean"}));
  // The targets of the import are added after the project's own, which keep their order.
  project_->ShowImportedTargetsClicked(true);
  EXPECT_EQ(project_->Control("cbTargets").Items, (std::vector<std::string>{"Build", "Clean", "Shared"}));
  // A name already set is not offered.
  EXPECT_EQ(properties_->Control("lstNames").Items, (std::vector<std::string>{"Configuration"}));
  // Each page has its own switch for imported names: the one set on the project page above did not
  // bring Imported into this list.
  properties_->ShowImportedClicked(true);
  EXPECT_EQ(properties_->Control("lstNames").Items, (std::vector<std::string>{"Configuration", "Imported"}));
  // The double click moves the name into the grid with an empty value, so it is no longer offered.
  properties_->NameDoubleClicked("Imported");
  EXPECT_EQ(properties_->Control("lstNames").Items, (std::vector<std::string>{"Configuration"}));
  // This adds a blank row behind Imported. The write drops it, because a row without a name makes
  // no property line.
  properties_->Grid().Add();
  properties_->WriteActionData(*action);
  EXPECT_EQ(action->GetProperties().Text(), "OutDir=out\nImported=\n");
  // The switch for imported names is saved with the action along with the properties.
  EXPECT_TRUE(action->GetDesignTimeShowAllProperties());
}

TEST_F(MSBuildFramesTest, SolutionFillsNoTargetList) {
  auto action = Start<TMSBuildAction>();
  action->SetBuildFile("%Dir%/all.sln");
  // The list is filled before the read, so unchanged content shows that the solution left it alone
  // rather than clearing it.
  project_->Control("cbTargets").Items = {"kept"};
  project_->ReadActionData(*action);
  EXPECT_EQ(project_->Control("cbTargets").Items, (std::vector<std::string>{"kept"}));
}

TEST_F(MSBuildFramesTest, PropertiesPageButtons) {
  auto action = Start<TMSBuildAction>();
  properties_->ReadActionData(*action);
  // Without properties the grid holds one empty row, which leaves nothing to delete and no named
  // last row to add after. No project has supplied names either, so the name list is disabled.
  EXPECT_FALSE(properties_->Control("btnAdd").Enabled);
  EXPECT_FALSE(properties_->Control("btnDelete").Enabled);
  EXPECT_FALSE(properties_->Control("lstNames").Enabled);
  properties_->Grid().Row(0).Name = "A";
  // The row is changed directly in the grid, so the buttons catch up only through this call.
  properties_->UpdateActions();
  EXPECT_TRUE(properties_->Control("btnAdd").Enabled);
  EXPECT_TRUE(properties_->Control("btnDelete").Enabled);
  // Deleting the only row empties it and keeps it, so the grid does not fall to zero rows.
  properties_->DeleteClicked();
  EXPECT_EQ(properties_->Grid().RowCount(), 1);
  EXPECT_EQ(properties_->Grid().Rows()[0].Name, "");
}

}  // namespace
}  // namespace quillon::testing
