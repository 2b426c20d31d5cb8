#include "core/types/constants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

// The flag cannot be cleared, so it is set in a child process that the other tests never see.
TEST(ConstantsDeathTest, IDEFlagIsFalseUntilSetAndThenStaysTrue) {
  EXPECT_EXIT(
      {
        const bool before = IsIDE();
        SetIsIDE();
        SetIsIDE();
        std::exit(!before && IsIDE() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Constants, ExtensionTablesListTheirExtensionsInOrder) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(V(cCurrentProjectFileExtensionSet.begin(), cCurrentProjectFileExtensionSet.end()),
            (V{".tqp5", ".tqx5", ".tqz5"}));
  EXPECT_EQ(V(cOldProjectFileExtensionsSet.begin(), cOldProjectFileExtensionsSet.end()),
            (V{".tqp4", ".tqz4", ".tqp3", ".tqz3", ".tqp2", ".tqz2", ".tqz", ".tqp"}));
  EXPECT_EQ(V(cOtherProjectFileExtensionsSet.begin(), cOtherProjectFileExtensionsSet.end()),
            (V{".tqpInf", ".tq5lck", ".log5"}));
}

}  // namespace
}  // namespace quillon
