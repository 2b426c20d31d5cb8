/*
 * Pins the short form of type names, partly at compile time, and the shape, letter case and
 * uniqueness of generated GUID strings.
 */
#include "core/base/type_name.h"

#include <gtest/gtest.h>

#include <map>

#include "core/base/guid.h"

namespace quillon {
namespace {

class IProbe {};
template <class T>
class TBox {};

TEST(TypeName, IsUnqualifiedAndWithoutTemplateArguments) {
  static_assert(TypeName<IProbe>() == "IProbe");
  EXPECT_EQ(TypeName<TBox<IProbe>>(), "TBox");
  EXPECT_EQ(TypeName<int>(), "int");
}

TEST(Guid, RegistryFormAndFresh) {
  std::map<std::string, int> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = NewGuidString();
    ASSERT_TRUE(IsGuidString(guid)) << guid;
    // IsGuidString alone is not relied on for upper case.
    ASSERT_EQ(guid.find_first_of("abcdef"), std::string::npos) << guid;
    ASSERT_EQ(++seen[guid], 1) << guid;
  }
  // The last group has 11 digits here and 12 below.
  EXPECT_FALSE(IsGuidString("{8BEAA198-A97D-45BB-8E3C-FE8B2DB00BD}"));
  EXPECT_TRUE(IsGuidString("{8BEAA198-A97D-45BB-8E3C-FE8B2DB00BDB}"));
}

}  // namespace
}  // namespace quillon
