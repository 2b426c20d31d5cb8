/*
 * Checks the registry that groups metrics by category, converts their names and publishes both as
 * script constants. Registering a metric creates its category when needed, and the lookups ignore
 * case. Two checks use a registry of their own, while the last fills the shared one with the
 * standard table. The constants are read from a static registry in both situations.
 */
#include "core/actions/metrics/metrics_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/actions/metrics/metrics_constants.h"
#include "core/base/string_list.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {
namespace {

bool HasConstant(const std::string& name, const std::string& value) {
  const auto constants = TDispatchWrapperRegistry::Constants();
  return std::any_of(constants.begin(), constants.end(),
                     [&](const auto& c) { return c.first == name && c.second.ToString() == value; });
}

// An underscore goes in front of each capital except the first, even where one already stands, so
// Build_Info gets two. Stripping removes them all, so the way back restores only names that had
// none of their own.
TEST(MetricsRegistryTest, NamesTurnIntoMetricNamesAndBack) {
  TKWMetricsRegistry registry;
  EXPECT_EQ(registry.ToMetricName("BuildStatus"), "Build_Status");
  EXPECT_EQ(registry.ToMetricName("Build_Info"), "Build__Info");
  EXPECT_EQ(registry.ToMetricName("URL"), "U_R_L");
  EXPECT_EQ(registry.ToMetricName(""), "");
  EXPECT_EQ(registry.StripUnderscores("Files_Indexed_"), "FilesIndexed");
}

TEST(MetricsRegistryTest, RegistrationIsAdditiveAndCaseBlind) {
  TKWMetricsRegistry registry;
  registry.RegisterMetric("Test_Cat", "Some_Count", vtInteger);
  registry.RegisterMetric("test_cat", "SOME_COUNT", vtString);
  registry.RegisterCategory("Other");
  EXPECT_TRUE(registry.IsMetricRegistered("TEST_CAT", "some_count"));
  EXPECT_FALSE(registry.IsMetricRegistered("Other", "Some_Count"));
  // Starts with the type that must not come back, so the check cannot pass on an untouched
  // variable.
  TKWMetricsValueType type = vtString;
  ASSERT_TRUE(registry.TryGetValueType("Test_Cat", "Some_Count", type));
  EXPECT_EQ(type, vtInteger);  // the first registration's type stays

  TStringList list;
  registry.GetCategories(list);
  EXPECT_EQ(list.Text(), "Test_Cat\nOther\n");
  // The list still holds the categories here, and the result shows that a known category replaces
  // the old content. An unknown one leaves the list alone, as the kept line proves.
  registry.GetMetrics("Test_Cat", list, true);
  EXPECT_EQ(list.Text(), "SomeCount\n");
  list.SetText("kept");
  registry.GetMetrics("Unknown", list, false);
  EXPECT_EQ(list.Text(), "kept\n");
  EXPECT_TRUE(HasConstant("mcTestCat", "Test_Cat"));
  // The constant keeps the spelling of the first call in its name but carries the text of the
  // second as its value.
  EXPECT_TRUE(HasConstant("mnSomeCount", "SOME_COUNT"));  // registered again by the second call
}

TEST(MetricsRegistryTest, StandardTableRegistersItsConstants) {
  RegisterMetrics();
  auto registry = KWMetricsRegistry();
  EXPECT_TRUE(HasConstant("mcBuildInfo", "Build_Info"));
  EXPECT_TRUE(HasConstant("mnBuildVersion", "Build_Version"));
  EXPECT_TRUE(registry->IsMetricRegistered("Help_Compilers", "Ave_Unique_Words_Per_Page"));
  TStringList categories;
  registry->GetCategories(categories);
  // Guards the access to index 7 below while leaving room for further categories. They are listed
  // in the order of registration, so the positions matter.
  ASSERT_GE(categories.Count(), 8);
  EXPECT_EQ(categories[0], "Build_Duration");
  EXPECT_EQ(categories[7], "Build_Info");
  TStringList metrics;
  registry->GetMetrics("Variables", metrics, false);
  EXPECT_EQ(metrics.Count(), 0);
}

}  // namespace
}  // namespace quillon
