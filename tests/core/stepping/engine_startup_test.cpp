#include "core/stepping/engine_startup.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/actions/action_service.h"
#include "core/actions/register_core_actions.h"
#include "core/base/variant.h"
#include "core/contracts/run_engine_factory_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/options/option_string_expand.h"
#include "core/process/process.h"
#include "core/process/process_interfaces.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/variables/expansion_hook.h"

namespace quillon {
namespace {

// Each test starts from a process in which the engine never started, and leaves one behind.
class EngineStartUpTest : public ::testing::Test {
 protected:
  EngineStartUpTest() : savedHook_(GetNamespaceExpansionHook()) { Fresh(); }
  ~EngineStartUpTest() override {
    Fresh();
    SetNamespaceExpansionHook(savedHook_ ? *savedHook_ : TNamespaceExpansionHook{});
    SetOptionStringExpandFactory({});
  }
  static void Fresh() {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    core_actions::ResetRegistration();
    engine_startup::ResetForTests();
  }

  std::shared_ptr<const TNamespaceExpansionHook> savedHook_;
};

TEST_F(EngineStartUpTest, InitCoreRegistersOnceAndResolvesBySharing) {
  EXPECT_EQ(InitCoreSteps().size(), 28u);
  EXPECT_FALSE(IsCoreInitialised());
  InitCore();
  EXPECT_TRUE(IsCoreInitialised());
  EXPECT_NO_THROW(InitCore());  // a second call registers nothing twice

  auto first = TCoreIoC::Resolve<IProcess>();
  auto second = TCoreIoC::Resolve<IProcess>();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(TCoreIoC::Resolve<ICoreActionService>(), TCoreIoC::Resolve<ICoreActionService>());
  EXPECT_NE(TCoreIoC::Resolve<IKWRunEngineFactory>(), nullptr);
  // The units' start-up ran first: the options service hands out option-text expanders.
  EXPECT_NE(NewOptionStringExpand(), nullptr);
  EXPECT_NE(GetNamespaceExpansionHook(), nullptr);
}

TEST_F(EngineStartUpTest, ShutDownActsOnlyAfterInitCoreAndInitCoreNeverRunsAgain) {
  TDispatchWrapperRegistry::RegisterConstant("Probe", TVariant(1));
  ShutDownCore();  // before InitCore: nothing happens
  EXPECT_EQ(TDispatchWrapperRegistry::Constants().size(), 1u);

  InitCore();
  EXPECT_FALSE(TDispatchWrapperRegistry::GlobalWrappers().empty());
  ShutDownCore();
  EXPECT_TRUE(TDispatchWrapperRegistry::Constants().empty());
  EXPECT_TRUE(TDispatchWrapperRegistry::GlobalWrappers().empty());
  EXPECT_NO_THROW(ShutDownCore());  // the second finds the tables empty

  InitCore();  // after ShutDownCore: nothing is registered again
  EXPECT_TRUE(IsCoreInitialised());
  EXPECT_TRUE(TDispatchWrapperRegistry::GlobalWrappers().empty());
}

TEST_F(EngineStartUpTest, AFailingStepLeavesTheEngineUninitialisedAndFailsAgainNextTime) {
  StartUpUnits();
  process_impl::RegisterTypes();  // step 1 will find its registration taken
  EXPECT_THROW(InitCore(), EIoCException);
  EXPECT_FALSE(IsCoreInitialised());
  EXPECT_THROW(InitCore(), EIoCException);
}

}  // namespace
}  // namespace quillon
