/*
 * Checks that the flow control actions are registered in the right category and order, and that
 * their classes are tied to the names stored in files. Both registries outlive a single test, so
 * EnsureServices can be called repeatedly, and the order test clears the earlier registration
 * before it begins. The name test then registers the actions it needs itself and looks each class
 * up in both directions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/flowcontrol/comment_action.h"
#include "core/actions/flowcontrol/delay_action.h"
#include "core/actions/flowcontrol/exit_action_list_actions.h"
#include "core/actions/flowcontrol/try_except_finally_actions.h"
#include "core/actions/register_core_actions.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scripting/core_scripting_service.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

// An EIoCException is taken to mean that the types are already there, as after an earlier test.
// Each call has its own try block, so that one set already present does not keep the next from
// being registered.
void EnsureServices() {
  try {
    action_service::RegisterTypes();
  } catch (const EIoCException&) {
  }
  try {
    RegisterCoreScriptingService();
  } catch (const EIoCException&) {
  }
  // Once the engine has started in this process, registering the core actions also registers
  // the script engines, which asks the provider.
  try {
    RegisterScriptEngineProviderTypes();
  } catch (const EIoCException&) {
  }
}

// Keeps the order in which the service lists the actions; a category that does not exist gives an
// empty list.
std::vector<std::string> TypesOf(const std::string& categoryName) {
  std::vector<std::string> names;
  for (const auto& category : Supports<ICoreActionServiceEx>(ActionService())->GetCategories()) {
    if (category->GetName() != categoryName) continue;
    for (const auto& info : category->GetActions()) names.push_back(info->GetDisplayName());
  }
  return names;
}

TEST(RegisterFlowActions, TheEngineRegistersThemInItsOrder) {
  EnsureServices();
  // Clears the actions and the registration state, so that the order seen below comes from this
  // one RegisterCoreActions call.
  action_service::Shutdown();
  core_actions::ResetRegistration();
  RegisterCoreActions();
  const auto flow = TypesOf("Flow Control");
  const std::vector<std::string> ours = {"Exit Action List", "Stop Run", "Try",   "Catch",
                                         "Finally",          "End",      "Raise Exception", "Delay"};
  // The category may hold other actions as well. Only the names in ours are kept, in the order
  // found, so others in between do not matter, but a missing, repeated or moved one does.
  std::vector<std::string> seen;
  for (const auto& name : flow) {
    if (std::find(ours.begin(), ours.end(), name) != ours.end()) seen.push_back(name);
  }
  EXPECT_EQ(seen, ours);
  EXPECT_EQ(TypesOf("Misc"), std::vector<std::string>{"Comment"});
  // The action is listed as "Raise Exception", so the lookup must ignore case.
  EXPECT_TRUE(ActionService()->GetActionClassByName("raise exception") == ActionClassOf<TKWRaiseExceptionAction>());
  core_actions::ResetRegistration();
}

struct TNameCase {
  const TClassInfo* cls;
  const char* name;
};

class SerializationName : public ::testing::TestWithParam<TNameCase> {};

TEST_P(SerializationName, FilesStoreTheDottedNameAndReadBothNames) {
  EnsureServices();
  // These calls run again for each case, so they must bear being repeated in one process.
  RegisterTryExceptFinallyActions();
  RegisterExitActionListActions();
  RegisterDelayAction();
  RegisterCommentAction();
  const TClassInfo& cls = *GetParam().cls;
  EXPECT_EQ(TSerializationRegistry::FindSerializeName(cls), GetParam().name);
  EXPECT_EQ(TSerializationRegistry::FindClass(GetParam().name), &cls);
  // The class's own name must lead to the same class info object, compared by address.
  EXPECT_EQ(TSerializationRegistry::FindClass(cls.Name()), &cls);
}

// The stored names cannot be derived from the class names: TKWExceptAction is "action.catch" and
// TKWStopBuildAction is "action.build.stop". Changing one here means that files already written
// with it would no longer be covered.
INSTANTIATE_TEST_SUITE_P(
    Types, SerializationName,
    ::testing::Values(TNameCase{&TKWTryAction::StaticClass(), "action.try"},
                      TNameCase{&TKWExceptAction::StaticClass(), "action.catch"},
                      TNameCase{&TKWFinallyAction::StaticClass(), "action.finally"},
                      TNameCase{&TKWEndBlockAction::StaticClass(), "action.end"},
                      TNameCase{&TKWRaiseExceptionAction::StaticClass(), "action.raise"},
                      TNameCase{&TKWExitActionListAction::StaticClass(), "action.actionlist.exit"},
                      TNameCase{&TKWStopBuildAction::StaticClass(), "action.build.stop"},
                      TNameCase{&TKWDelayAction::StaticClass(), "action.delay"},
                      TNameCase{&TCommentAction::StaticClass(), "action.comment"}));

}  // namespace
}  // namespace quillon
