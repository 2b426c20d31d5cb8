// The disc package's registration against its documented table: the types that are part of the
// package so far register in table order under "CD/DVD Burning", the option object under its
// picture, and pages only in the IDE.
#include "plugins/cdburner/kwcdburner_registration.h"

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
#include "core/options/options_fixture.h"
#include "core/stepping/package_load_context.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/disc/disc_master.h"
#include "plugins/cdburner/machine_recorders.h"
#include "plugins/cdburner/kwcdburner_icons.h"

namespace quillon {
namespace {

struct ActionRow {
  const char* className;
  const char* displayName;
  const char* icon;
};

// The order is part of the expectation: the package's rows are compared with it by index, and the
// types have to be registered in the same sequence.
const std::vector<ActionRow> kActions = {
    {"TKWCDBurnCDAction", "Burn CD/DVD", "BURNCD"},
    {"TKWCDCreateISOAction", "Create ISO Image", "CREATEISO"},
    {"TKWCDBurnISOAction", "Burn ISO Image", "BURNISO"},
    {"TKWCDCheckReadyAction", "Check CD Ready", "CDREADY"},
    {"TKWCDEraseCDRWAction", "Erase CD/DVD RW disc", "ERASECDRW"},
};

TEST(KWCDburnerTables, ThePackagesRowsAreTheDocumentedOnes) {
  const auto& rows = KWCDburnerActionRows();
  // Stops the test on a different count, since the loop uses one index for both tables.
  ASSERT_EQ(rows.size(), kActions.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kActions[i].className);
    EXPECT_STREQ(rows[i].ClassName, kActions[i].className);
    EXPECT_STREQ(rows[i].DisplayName, kActions[i].displayName);
    EXPECT_STREQ(rows[i].IconResource, kActions[i].icon);
    ASSERT_NE(rows[i].Class, nullptr);
    // The class itself has to agree with the names in its row, since the two are stated
    // separately.
    EXPECT_EQ(rows[i].Class().ClassName(), kActions[i].className);
    EXPECT_EQ(rows[i].Class().ActionName(), kActions[i].displayName);
    // The page rows run parallel to the action rows, so a row inserted in one table needs its
    // counterpart at the same place in the other.
    EXPECT_STREQ(KWCDburnerPageRows()[i].ActionClassName, kActions[i].className);
  }
}

// Every icon of the table and the options' picture is a 16 by 16 bitmap, and the package
// carries no other.
TEST(KWCDburnerTables, EveryIconReadsAsASixteenBySixteenBitmap) {
  std::set<std::string> names = {"CDOPTIONS"};
  for (const ActionRow& row : kActions) names.insert(row.icon);
  std::set<std::string> carried;
  for (const TKWCDburnerIcon& icon : KWCDburnerIcons()) carried.insert(icon.Name);
  // Comparing whole sets catches both a missing icon and one that nothing in the table uses.
  EXPECT_EQ(carried, names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto bytes = KWCDburnerIcon(name);
    ASSERT_FALSE(bytes.empty());
    TBitmap icon;
    icon.LoadFromBytes({bytes.begin(), bytes.end()});
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);
  }
  EXPECT_TRUE(KWCDburnerIcon("burncd").empty());  // resource names are exact
}

TEST(KWCDburnerMachineRecorders, AreInstalledUnlessAHostInstalledItsOwn) {
  const TDiscMasterFactory previous = SetDiscMasterFactory(nullptr);
  InstallMachineRecorders();
  const TDiscMasterFactory own = [] { return std::unique_ptr<IDiscMaster>(); };
  // Setting a factory returns the one it replaces. None was set before the first install, so a
  // factory coming back here shows that the install put one in place.
  EXPECT_TRUE(SetDiscMasterFactory(own));
  InstallMachineRecorders();
  // Puts the earlier factory back and, in the same step, calls the one that was installed. The
  // null master it returns identifies it as the test's own, so the second install left it alone.
  EXPECT_EQ(SetDiscMasterFactory(previous)().get(), nullptr);
}

// Registers the package once as the runner would and once as the IDE would; the parameter is the
// flag given to the load context.
class KWCDburnerRegisterTest : public testing::OptionsFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // Keeps the class name and category of each added type in the order in which the service reports
  // them; the other notifications are ignored.
  class Recorder : public IActionRegistrationNotifier {
   public:
    void BeginBatch() override {}
    void BeginUpdate() override {}
    void ActionTypeAdded(const TKWActionTypeData& type) override {
      added.push_back(type.ActionClass().ClassName());
      categories.push_back(type.Category());
    }
    void ActionTypeRemoved(const std::string&) override {}
    void EndUpdate() override {}
    void EndBatch() override {}
    std::vector<std::string> added;
    std::vector<std::string> categories;
  };

  void SetUp() override {
    try {
      // Registration lasts for the whole process, so a second attempt throws. That is expected
      // here and must not fail the test.
      action_service::RegisterTypes();
    } catch (const EIoCException&) {  // another suite of this process registered them
    }
    SetActionServiceHost({});
    action_service::Shutdown();
    // The notifier has to join after the shutdown and before the package is registered; types
    // added earlier would be missing from its list.
    ActionServiceInternal()->AddNotifier(recorder, false);
    // The factory is kept so that TearDown can put it back, whatever the test leaves installed.
    previous_ = SetDiscMasterFactory(nullptr);
    TPackageLoadContext context(GetParam());
    RegisterKWCDburnerPackage(context);
  }
  void TearDown() override {
    SetDiscMasterFactory(previous_);
    action_service::Shutdown();
  }

  TDiscMasterFactory previous_;

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_P(KWCDburnerRegisterTest, TypesInTableOrderUnderTheCategoryAndTheOptionsUnderTheirPicture) {
  std::vector<std::string> expected;
  for (const ActionRow& row : kActions) expected.push_back(row.className);
  EXPECT_EQ(recorder->added, expected);
  for (const std::string& category : recorder->categories) EXPECT_EQ(category, "CD/DVD Burning");

  ASSERT_TRUE(cd_options::CDOptions());
  // The option's details are looked up through the implementation object behind the interface.
  const TOptionInfo* info = OptionsDef()->GetOptionInfo(*cd_options::CDOptions()->GetImplementation());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->IconResourceName, "CDOPTIONS");
  std::vector<std::string> pages;
  for (const TKWOptionPageClass& page : info->PageClasses) {
    pages.push_back(page.ClassName);
    // Creating the page as well shows that its entry is more than a name.
    ASSERT_TRUE(page.Create());
  }
  // The runner has no use for pages, so there the option is expected to be registered with an
  // empty list.
  EXPECT_EQ(pages, GetParam() ? std::vector<std::string>{"TCDOptionsFrame"} : std::vector<std::string>{});
}

TEST_P(KWCDburnerRegisterTest, ThePropertyPagesInTabOrderOnlyInTheIDE) {
  // The order of the names is the order of the tabs. The file selection page is shared by burning
  // a disc and creating an image, and comes second in both.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"TKWCDBurnCDAction", {"TBurnCDFrame", "TCDFileSelectionFrame"}},
      {"TKWCDCreateISOAction", {"TCreateISOFrame", "TCDFileSelectionFrame"}},
      {"TKWCDBurnISOAction", {"TBurnISOFrame"}},
      {"TKWCDCheckReadyAction", {"TCheckDiscFrame"}},
      {"TKWCDEraseCDRWAction", {"TEraseCDRWFrame"}},
  };
  for (const auto& [className, pageNames] : expected) {
    SCOPED_TRACE(className);
    // The lookup takes two steps: the class name in lower case serves as the type's ID and gives
    // the action's name, and that name gives the class.
    const TKWActionClass actionClass = ActionServiceInternal()->GetActionClassByName(
        ActionServiceInternal()->GetActionNameByTypeID(LowerAscii(className)));
    ASSERT_TRUE(actionClass);
    std::vector<TPropertyPageClass> pages;
    // The result also tells whether there are any pages, so it has to be false in the runner,
    // where the list stays empty.
    EXPECT_EQ(ActionServiceInternal()->GetPropertyPages(*actionClass.Info, pages), GetParam());
    std::vector<std::string> names;
    for (const TPropertyPageClass& page : pages) {
      names.push_back(page.ClassName);
      ASSERT_TRUE(page.Create());
    }
    EXPECT_EQ(names, GetParam() ? pageNames : std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, KWCDburnerRegisterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "IDE" : "Runner"; });

}  // namespace
}  // namespace quillon
