#include "core/base/reflection/attributes.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(ScriptAttributes, ExclusionIsAPlainCaseSensitiveSubstringTest) {
  const ExposePropertiesAttribute attribute(false, false, true, "OutputMonitors");
  EXPECT_TRUE(attribute.IsExcluded("OutputMonitors"));
  EXPECT_TRUE(attribute.IsExcluded("Output"));
  EXPECT_TRUE(attribute.IsExcluded("Monitor"));
  EXPECT_FALSE(attribute.IsExcluded("outputmonitors"));
  EXPECT_FALSE(attribute.IsExcluded("Description"));
  EXPECT_FALSE(ExposeMethodsAttribute(false, false, false, "").IsExcluded("Execute"));
  EXPECT_TRUE(attribute.ExposePublished);
  EXPECT_FALSE(attribute.IncludeInherited);
}

}  // namespace
}  // namespace quillon
