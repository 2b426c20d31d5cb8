#include "core/stepping/target_dependency_chain.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(TargetDependencyChain, ComparesExactlyAndResetsOntoAStack) {
  TTargetDependencyChain chain;
  chain.MarkAsRun("A");
  chain.MarkAsRun("A");
  EXPECT_TRUE(chain.HasRun("A"));
  EXPECT_FALSE(chain.HasRun("a"));
  chain.Reset();
  EXPECT_FALSE(chain.HasRun("A"));
  chain.MarkAsRun("B");
  chain.Reset();
  chain.Restore();
  EXPECT_TRUE(chain.HasRun("B"));
  chain.Restore();
  EXPECT_TRUE(chain.HasRun("A"));
  EXPECT_FALSE(chain.HasRun("B"));
  chain.Restore();  // nothing set aside: nothing changes
  EXPECT_TRUE(chain.HasRun("A"));
  chain.Reset();
  chain.Clear();
  chain.Restore();
  EXPECT_FALSE(chain.HasRun("A"));
}

}  // namespace
}  // namespace quillon
