// The base of fixtures whose tests run scripts or wrap objects for them: each test starts with
// a fresh service container holding the scripting service and the variables' script types, and
// leaves neither behind. A fixture's own SetUp calls this one first, its TearDown this one last.
#pragma once

#include <gtest/gtest.h>

#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon::testing {

template <class TBase = ::testing::Test>
class ScriptingServicesFixture : public TBase {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    RegisterVariablesScriptObjectTypes();
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }
};

}  // namespace quillon::testing
