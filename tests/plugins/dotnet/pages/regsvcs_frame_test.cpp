// The Serviced Components Installation Tool page: the mode radios both ways, and the type
// library kept relative to the assembly's folder when it lies inside it.
#include "plugins/dotnet/pages/regsvcs_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "plugins/dotnet/regsvcs_action.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

TEST(RegsvcsTlbPathTest, InsideTheAssemblysFolderTheNameIsRelative) {
  EXPECT_EQ(TlbPathForAssembly("/srv/app/Lib.dll", "/srv/app/Lib.tlb"), "Lib.tlb");
  EXPECT_EQ(TlbPathForAssembly("/srv/app/Lib.dll", "/srv/app/types/Lib.tlb"), "types/Lib.tlb");
  // Another folder, a folder whose name only begins alike, or one in another case stay whole.
  EXPECT_EQ(TlbPathForAssembly("/srv/app/Lib.dll", "/srv/other/Lib.tlb"), "/srv/other/Lib.tlb");
  EXPECT_EQ(TlbPathForAssembly("/srv/app/Lib.dll", "/srv/application/Lib.tlb"), "/srv/application/Lib.tlb");
  EXPECT_EQ(TlbPathForAssembly("/srv/app/Lib.dll", "/srv/App/Lib.tlb"), "/srv/App/Lib.tlb");
  EXPECT_EQ(TlbPathForAssembly("Lib.dll", "/srv/app/Lib.tlb"), "/srv/app/Lib.tlb");
}

TEST_F(DotNetActionTest, RegsvcsModeRadiosReadAndWriteTheMode) {
  StandardMachine();
  auto action = Start<TRegsvcsAction>();
  action->SetCreateMode(raCreate);
  action->SetTlbFileName("Lib.tlb");
  TRegSvcsFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbCreateRegister").Checked);
  EXPECT_FALSE(page.Control("rbFindCreate").Checked);
  EXPECT_EQ(page.Control("txtTLBFile").Text, "Lib.tlb");
  page.ChooseMode("rbUninstall");
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetCreateMode(), raUninstall);
}

}  // namespace
}  // namespace quillon::testing
