#include "core/actions/register_core_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/action_service.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {
namespace {

// The container is process-wide: another suite may have registered these already.
void EnsureServices() {
  try {
    action_service::RegisterTypes();
  } catch (const EIoCException&) {
  }
  try {
    RegisterCoreScriptingService();
  } catch (const EIoCException&) {
  }
}

// Category -> display names, in the registry's order.
std::vector<std::string> Snapshot() {
  std::vector<std::string> lines;
  for (const auto& category : Supports<ICoreActionServiceEx>(ActionService())->GetCategories()) {
    for (const auto& info : category->GetActions()) lines.push_back(category->GetName() + ": " + info->GetDisplayName());
  }
  return lines;
}

TEST(RegisterCoreActions, RunsItsStepsOnceInTheirOrder) {
  EnsureServices();
  action_service::Shutdown();  // a fresh registry
  core_actions::ResetRegistration();
  EXPECT_EQ(CoreRegistrationSteps().size(), 45u);

  RegisterCoreActions();
  const auto first = Snapshot();
  std::vector<std::string> lists;
  for (const auto& line : first) {
    if (line.rfind("Stacks & Queues: ", 0) == 0) lists.push_back(line);
  }
  // The define action, the nine list actions, then the iterator.
  ASSERT_EQ(lists.size(), 11u);
  EXPECT_EQ(lists.front(), "Stacks & Queues: Stack/Queue define");
  EXPECT_EQ(lists[1], "Stacks & Queues: Stack/Queue Log Items");
  EXPECT_EQ(lists[9], "Stacks & Queues: Stack/Queue Contains");
  EXPECT_EQ(lists.back(), "Stacks & Queues: Stack/Queue Iterator");

  action_service::Shutdown();  // a second call must not register into the new registry
  RegisterCoreActions();
  EXPECT_TRUE(Snapshot().empty());
  core_actions::ResetRegistration();
}

}  // namespace
}  // namespace quillon
