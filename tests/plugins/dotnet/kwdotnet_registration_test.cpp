// The .NET tool package's registration against its documented table: the seven types register
// in table order under ".Net Tools", with their icons and, in the IDE only, their pages in tab
// order; the types it carries reach the readers' class table and never the palette.
#include "plugins/dotnet/kwdotnet_registration.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/action_type_data.h"
#include "core/actions/core_action_service.h"
#include "core/base/names.h"
#include "core/graphics/bitmap.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/options/options_service.h"
#include "core/serialization/serialization_registry.h"
#include "core/actions/package_load_context.h"
#include "plugins/dotnet/kwdotnet_icons.h"

namespace quillon {
namespace {

// Compares the package's action table and its registration with a hand-written copy of the
// expected rows. The table tests read the plugin's rows and icon bytes directly. The parameterized
// fixture registers the package before each test, once as the runner (false) and once as the IDE
// (true), with a recorder attached to the action service. Tests then compare the recorder's lists,
// the icon names gathered by the host's loader and the service's own lookups with kActions. A
// change to an action's order, names, icon or pages therefore needs its row changed here too.
struct ActionRow {
  const char* className;
  const char* displayName;
  const char* icon;
  std::vector<std::string> pages;
};

// Row order is part of the expectation: the rows are compared index by index, and the order of
// registration against the same sequence. The strings are compared exactly, including the two
// spaces before [REGSVCS]. The pages stand in tab order.
const std::vector<ActionRow> kActions = {
    {"TASPIISRegGeneric", "ASP.Net IIS Registration", "RUNASPNETREGIIS", {"TASPdotNetIISInstallFrame"}},
    {"TASPNetCompilerAction",
     "Precompile ASP.NET 2.0 Application",
     "ASPNETCOMPILER",
     {"TASPNetCompilerFrame", "TASPNetTargetFrame", "TASPNetStrongNameFrame"}},
    {"TGACInstallAction", "GAC Install", "GACINSTALL", {"TGACInstallFrame"}},
    {"TGACUninstallAction", "GAC Uninstall", "GACUNINSTALL", {"TGACUninstallFrame"}},
    {"TGACListAction", "GAC Download Cache", "GACLIST", {"TGACListFrame"}},
    {"TKWRegasmAction", "Register Assembly in COM [REGASM]", "RUNREGASM", {"TKWRegasmActionFrame"}},
    {"TRegsvcsAction",
     "Serviced Components Installation Tool  [REGSVCS]",
     "REGSVCS",
     {"TRegSvcsFrame", "TDotNetToolGenericVersionFrame"}},
};

// The size check has to be fatal, because the loop indexes kActions with the positions of the
// plugin's rows.
TEST(KWDotNetTables, TheRowsAreTheDocumentedOnes) {
  const auto& rows = KWDotNetActionRows();
  ASSERT_EQ(rows.size(), kActions.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kActions[i].className);
    EXPECT_STREQ(rows[i].ClassName, kActions[i].className);
    EXPECT_STREQ(rows[i].DisplayName, kActions[i].displayName);
    EXPECT_STREQ(rows[i].IconResource, kActions[i].icon);
    // Class is called just below, so a null pointer must end the test here. Pages is only checked
    // for presence; its contents are compared when the package is registered for the IDE.
    ASSERT_TRUE(rows[i].Class && rows[i].Pages);
    EXPECT_EQ(rows[i].Class().ClassName(), kActions[i].className);
    EXPECT_EQ(rows[i].Class().ActionName(), kActions[i].displayName);
  }
}

TEST(KWDotNetTables, EveryIconReadsAsASixteenBySixteenBitmap) {
  std::set<std::string> names;
  for (const ActionRow& row : kActions) {
    SCOPED_TRACE(row.icon);
    names.insert(row.icon);
    const auto bytes = KWDotNetIcon(row.icon);
    ASSERT_FALSE(bytes.empty());
    TBitmap icon;
    icon.LoadFromBytes({bytes.begin(), bytes.end()});
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);
  }
  // Comparing the two sets works both ways: it finds an icon that a row names but the package
  // lacks, and one the package carries but no row uses.
  std::set<std::string> carried;
  for (const TKWDotNetIcon& icon : KWDotNetIcons()) carried.insert(icon.Name);
  EXPECT_EQ(carried, names);
  EXPECT_TRUE(KWDotNetIcon("gacinstall").empty());  // resource names are exact
}

// Records what the registry is told: the types in order with their categories, and the icons
// it asked for.
class KWDotNetRegisterTest : public ::testing::TestWithParam<bool> {
 protected:
  // Keeps the class names in the order they were announced, while the categories go into a set, so
  // one shared category leaves exactly one entry.
  class Recorder : public IActionRegistrationNotifier {
   public:
    void BeginBatch() override {}
    void BeginUpdate() override {}
    void ActionTypeAdded(const TKWActionTypeData& type) override {
      added.push_back(type.ActionClass().ClassName());
      categories.insert(type.Category());
    }
    void ActionTypeRemoved(const std::string&) override {}
    void EndUpdate() override {}
    void EndBatch() override {}
    std::vector<std::string> added;
    std::set<std::string> categories;
  };

  // The order matters: the host is in place and the recorder attached before the package
  // registers, otherwise the icon requests and the added types would go by unseen.
  void SetUp() override {
    try {
      action_service::RegisterTypes();
    } catch (const EIoCException&) {  // another suite of this process registered them
    }
    try {
      RegisterOptionsService();  // the carried types' tool locations register there
    } catch (const EIoCException&) {
    }
    TActionServiceHost host;
    // Only the IDE run gets a loader, so in the runner iconsRead stays empty. The loader returns
    // false for a name the package has no bytes for and records just the names it could load.
    if (GetParam()) host.IconLoader = [this](const TKWActionClass&, const std::string& name, TBitmap& icon) {
      const auto bytes = KWDotNetIcon(name);
      if (bytes.empty()) return false;
      icon.LoadFromBytes({bytes.begin(), bytes.end()});
      iconsRead.push_back(name);
      return true;
    };
    SetActionServiceHost(std::move(host));
    action_service::Shutdown();
    ActionServiceInternal()->AddNotifier(recorder, false);
    TPackageLoadContext context(GetParam());
    RegisterKWDotNetPackage(context);
  }
  void TearDown() override {
    // The loader captures this fixture, so the host is replaced by an empty one before the fixture
    // is destroyed.
    SetActionServiceHost({});
    action_service::Shutdown();
  }

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  // Filled by the icon loader in the order of its calls, which lets a test check both the order
  // and the number of loads.
  std::vector<std::string> iconsRead;
};

TEST_P(KWDotNetRegisterTest, RegistersTheTypesInTableOrderUnderOneCategory) {
  std::vector<std::string> expected;
  for (const ActionRow& row : kActions) {
    expected.push_back(row.className);
    // Type ids are the class names in lower case, so the name is lowered before the lookup.
    EXPECT_EQ(ActionServiceInternal()->GetActionNameByTypeID(LowerAscii(row.className)), row.displayName);
  }
  EXPECT_EQ(recorder->added, expected);
  // Equality with a set of one element shows that every announced type had this same category.
  EXPECT_EQ(recorder->categories, std::set<std::string>{".Net Tools"});
}

TEST_P(KWDotNetRegisterTest, PagesAndIconsOnlyInTheIDE) {
  const bool ide = GetParam();
  std::vector<std::string> expectedIcons;
  for (const ActionRow& row : kActions) {
    SCOPED_TRACE(row.className);
    // The class is reached in two steps, from type id to display name and from display name to
    // class, so both lookups have to agree for each row.
    const TKWActionClass actionClass = ActionServiceInternal()->GetActionClassByName(
        ActionServiceInternal()->GetActionNameByTypeID(LowerAscii(row.className)));
    ASSERT_TRUE(actionClass);
    std::vector<TPropertyPageClass> pages;
    const bool expectPages = ide;
    // The return value tells whether the type has pages: true in the IDE, false in the runner,
    // where the list must also stay empty.
    EXPECT_EQ(ActionServiceInternal()->GetPropertyPages(*actionClass.Info, pages), expectPages);
    std::vector<std::string> names;
    for (const TPropertyPageClass& page : pages) {
      names.push_back(page.ClassName);
      // Creating each page shows that its class reference leads to a working factory and not just
      // to the right name.
      ASSERT_TRUE(page.Create());
    }
    EXPECT_EQ(names, expectPages ? row.pages : std::vector<std::string>{});
    if (ide) {
      expectedIcons.push_back(row.icon);
      EXPECT_GE(ActionImageManager()->GetImageIndexByTypeID(LowerAscii(row.className)), 0);
    }
  }
  // The vectors must match exactly, so in the IDE each icon is loaded once and in table order, and
  // in the runner none is.
  EXPECT_EQ(iconsRead, expectedIcons);
}

// Carried types must be found by the reader under their lower-case class name, and the writer must
// get the same name back from the class. The action service, by contrast, must not know their
// display names.
TEST_P(KWDotNetRegisterTest, CarriedTypesLoadFromProjectsButAreNotOfferedAsNew) {
  const bool ide = GetParam();
  // An empty table would let the loop pass without checking anything.
  ASSERT_FALSE(KWDotNetCarriedRows().empty());
  for (const TKWDotNetActionRow& row : KWDotNetCarriedRows()) {
    SCOPED_TRACE(row.ClassName);
    const TClassInfo* info = row.Class().Info;
    EXPECT_EQ(TSerializationRegistry::FindClass(LowerAscii(row.ClassName)), info);
    EXPECT_EQ(TSerializationRegistry::FindSerializeName(*info), LowerAscii(row.ClassName));
    EXPECT_FALSE(ActionServiceInternal()->GetActionClassByName(row.DisplayName));
    std::vector<TPropertyPageClass> pages;
    EXPECT_EQ(ActionServiceInternal()->GetPropertyPages(*info, pages), ide);
    EXPECT_EQ(pages.size(), ide ? row.Pages().size() : 0u);
  }
  // The palette heard of the seven types alone (RegistersTheTypesInTableOrderUnderOneCategory).
  EXPECT_EQ(recorder->added.size(), kActions.size());
}

// The value is the IDE flag handed to the load context; the generator turns false and true into
// the suffixes Runner and IDE.
INSTANTIATE_TEST_SUITE_P(Hosts, KWDotNetRegisterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "IDE" : "Runner"; });

}  // namespace
}  // namespace quillon
