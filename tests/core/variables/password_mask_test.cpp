/*
 * Checks that the values of password variables are replaced by asterisks in a text, for a
 * namespace and its parent alike, while other text stays as it is.
 */
#include "core/variables/password_mask.h"

#include <gtest/gtest.h>

#include "core/variables/namespace.h"
#include "test_expander.h"

namespace quillon {
namespace {

class PasswordMaskTest : public ::testing::Test {
 protected:
  PasswordMaskTest() { project->SetParentNamespace(app); }
  void Add(TVariableNamespace& space, const std::string& name, const std::string& value, TVariableType type) {
    space.AddVariable(name, "", type, "", "", false, false, false, "", "")->SetAsVariant(TVariant(value));
  }

  testing::ScopedTestExpander expander;
  std::shared_ptr<TVariableNamespace> app = std::make_shared<TVariableNamespace>();
  std::shared_ptr<TVariableNamespace> project = std::make_shared<TVariableNamespace>();
};

TEST_F(PasswordMaskTest, EveryPasswordOfTheChainIsHiddenAndNothingElse) {
  Add(*project, "Pin", "4711", TVariableType::btPassword);
  // This value contains the other password, 4711. Replacing the shorter one first would leave
  // "s3cret-*****", so the expected text holds only if the longer value is masked as a whole.
  Add(*app, "Key", "s3cret-4711", TVariableType::btPassword);
  Add(*project, "Name", "visible", TVariableType::btString);
  const std::string traceback = "ValueError: invalid literal for int() with base 10: 's3cret-4711' (4711) visible";
  EXPECT_EQ(MaskPasswordValues(project.get(), traceback),
            "ValueError: invalid literal for int() with base 10: '*****' (*****) visible");
  // Without a namespace the text comes back unchanged.
  EXPECT_EQ(MaskPasswordValues(nullptr, traceback), traceback);
}

}  // namespace
}  // namespace quillon
