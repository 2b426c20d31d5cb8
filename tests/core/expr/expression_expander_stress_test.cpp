// Expansions on several threads against one namespace chain while its variables change: each
// expansion builds its own objects, so they only meet in the namespaces, which lock themselves.
// Run it under ThreadSanitizer too (build/tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/expr/expression_expander.h"
#include "engine_fixture.h"

namespace quillon {
namespace {

using testing_support::ExpressionFixture;

TEST_F(ExpressionFixture, ExpanderStressConcurrentExpansionsWhileValuesChange) {
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        const std::string text = TExpressionExpander::ExpandExpression(nullptr, local, "%Text%/%Indirect%/%Pi.Round%",
                                                                      TVariableAntiRecursion::Create(), true);
        const bool known = text == "alpha/alpha/3" || text == "beta/beta/3" || text == "alpha/beta/3" ||
                           text == "beta/alpha/3";
        if (!known) ++wrong;
      }
    });
  }
  auto text = project->GetVariable("Text");
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) text->SetAsString(i % 2 ? "alpha" : "beta");
  });
  for (auto& worker : workers) worker.join();
  stop = true;
  writer.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace quillon
