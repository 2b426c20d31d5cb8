// The file package's registration table: its 58 rows in order, the types that are part of the
// package so far, and what registering them leaves in the action registry.
#include "plugins/file/kwfile_registration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/actions/action_service.h"
#include "core/actions/core_action_service.h"
#include "core/ioc/ioc_exceptions.h"

namespace quillon {
namespace {

TEST(KWFileRegistrationTest, TheTableHoldsEveryTypeOnceInItsPlace) {
  const auto& rows = KWFileActionRows();
  ASSERT_EQ(rows.size(), 58u);
  EXPECT_STREQ(rows[0].ClassName, "TFileExistsAction");
  EXPECT_STREQ(rows[16].ClassName, "TRunProgramAction");
  EXPECT_STREQ(rows[17].ClassName, "TRunDosCMDAction");
  EXPECT_STREQ(rows[57].ClassName, "TKWMutexAction");
  std::set<std::string> names;
  for (const TKWFileActionRow& row : rows) EXPECT_TRUE(names.insert(row.ClassName).second) << row.ClassName;
}

TEST(KWFileRegistrationTest, FilledRowsMatchTheirClasses) {
  int filled = 0;
  for (const TKWFileActionRow& row : KWFileActionRows()) {
    if (!row.Class) continue;
    ++filled;
    const TKWActionClass actionClass = row.Class();
    EXPECT_EQ(actionClass.ClassName(), row.ClassName);
    EXPECT_EQ(actionClass.ActionName(), row.DisplayName);
    EXPECT_STREQ(row.Category, "Windows OS");
  }
  EXPECT_EQ(filled, 2);
}

TEST(KWFileRegistrationTest, RegisteringMakesTheTypesKnownByDisplayName) {
  try {
    action_service::RegisterTypes();
  } catch (const EIoCException&) {
    // Another suite registered the registry already.
  }
  RegisterActionClasses(false);
  EXPECT_EQ(ActionService()->GetActionClassByName("execute program").ClassName(), "TRunProgramAction");
  EXPECT_EQ(ActionService()->GetActionClassByName("Run DOS Command / Batch File").ClassName(), "TRunDosCMDAction");
  EXPECT_EQ(ActionService()->GetActionClassByName("Run Robocopy Job").Info, nullptr);
  EXPECT_EQ(ActionService()->GetActionClassByName("Execute Program").ActionKeywords(),
            "Run Launch Application Executable");
}

}  // namespace
}  // namespace quillon
