// Parallel branches and calls clone the same action list at once: every clone must be whole
// and the source untouched. Run under the tsan preset as well.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/actions/root_action.h"
#include "core/actions/test_actions.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

TEST(TargetCloneStress, EightThreadsCloneOneListOfAThousandActions) {
  try {
    RegisterTargetTypes();
  } catch (const EIoCException&) {
  }
  RegisterTargetDependencyTypes();
  RegisterRootAction();
  TSerializationRegistry::RegisterClass<testing::TTestAction>("test.action");

  auto list = std::make_shared<TTarget>();
  list->SetListName("Shared");
  std::vector<std::string> ids;
  for (int group = 0; group < 100; ++group) {
    auto parent = testing::NewAction("group");
    parent->SetParent(list->GetRootAction());
    ids.push_back(parent->GetObjectID());
    for (int child = 0; child < 9; ++child) {
      auto action = testing::NewAction("child");
      action->SetParent(parent);
      ids.push_back(action->GetObjectID());
    }
  }
  auto root = std::make_shared<TRootAction>();
  // Each thread's first clone reads the property-list cache cold, the others warm. A few clones
  // a thread are enough: a copy made outside the list's monitor races on the source's object
  // states, and ThreadSanitizer reports that with five clones a thread.
  constexpr int kThreads = 8;
  constexpr int kClones = 5;
  std::atomic<int> complete{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kClones; ++i) {
        auto clone = list->Clone(root, nullptr);
        if (clone->GetActionCount() == 1000 && clone->GetTargetID() == list->GetTargetID() &&
            clone->FindActionByOriginalID(ids.back()) && !clone->FindActionByID(ids.front()))
          ++complete;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(complete.load(), kThreads * kClones);
  EXPECT_EQ(list->GetActionCount(), 1000);
  EXPECT_EQ(list->FindActionByID(ids.front())->GetObjectID(), ids.front());
  EXPECT_TRUE(list->GetRootAction()->GetObjectStates().Empty());
}

}  // namespace
}  // namespace quillon
