/*
 * Holds the ordinal, the stored member name and the display name of each variable type together by
 * walking one list of expected names. Ordinals without a member must raise instead of giving text.
 * Scopes and sets are checked for the bit that each ordinal takes.
 */
#include "core/types/variable_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/exception.h"

namespace quillon {
namespace {

TEST(VariableTypes, DisplayNamesAgreeWithTheStoredMemberNames) {
  const std::vector<std::string> names = {"Variant",  "String",  "Integer", "Double",
                                          "DateTime", "Boolean", "Password"};
  const auto& members = EnumInfo<TVariableType>().Members();
  ASSERT_EQ(members.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(VariableTypeName(static_cast<TVariableType>(i)), names[i]);
    // Ordinal 2, for example, is displayed as "Integer" and stored as "btInteger".
    EXPECT_EQ(members[i], "bt" + names[i]);
  }
  EXPECT_EQ(EnumInfo<TVariableType>().Name(), "TVariableType");
}

TEST(VariableTypes, AnOrdinalOutsideTheTypeHasNoName) {
  // 7 is the first value past btPassword, which is 6.
  for (int ordinal : {7, 200, -1}) {
    try {
      VariableTypeName(static_cast<TVariableType>(ordinal));
      // Reached only when nothing was thrown. Unlike FAIL, it lets the loop go on to the remaining
      // ordinals.
      ADD_FAILURE() << ordinal;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid Variable Type");
    }
  }
}

TEST(VariableTypes, ScopesKeepTheirOrderAndSetBits) {
  EXPECT_EQ(EnumInfo<TVariableScope>().Members(),
            (std::vector<std::string>{"vtLocal", "vtParameters", "vtProject", "vtSystem",
                                      "vtEnvironment", "vtInvalid"}));
  // Sets are stored as one bit per member, bit number = ordinal.
  EXPECT_EQ((TVariableScopes{vtLocal, vtEnvironment}.Bits()), 0b10001u);
  // btPassword has ordinal 6, so it alone gives bit 6, which is 64.
  EXPECT_EQ(TVariableTypes{btPassword}.Bits(), 1u << 6);
}

}  // namespace
}  // namespace quillon
