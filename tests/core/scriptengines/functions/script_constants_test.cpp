/*
 * The test registers the script constants alone into an emptied registry and checks their number,
 * their order and a few values, then empties the registry again for later tests.
 */
#include "core/scriptengines/functions/script_constants.h"

#include <gtest/gtest.h>

#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {
namespace {

TEST(ScriptFunctionConstants, AllFortyRegisterInOrder) {
  TCoreIoC::ReleaseSingletons();
  TDispatchWrapperRegistry::Cleanup();
  RegisterCoreScriptingService();
  RegisterScriptFunctionConstants(*CoreScriptingService());
  const auto registered = TDispatchWrapperRegistry::Constants();
  ASSERT_EQ(registered.size(), 40u);
  EXPECT_EQ(registered.front().first, "lfXML");
  // Values are independent of positions: entry 28 holds 3, and entry 32 holds -1.
  EXPECT_EQ(registered[28].first, "btSelectedAndChilren");
  EXPECT_EQ(registered[28].second.ToInteger(), 3);
  EXPECT_EQ(registered[32].first, "TristateTrue");
  EXPECT_EQ(registered[32].second.ToInteger(), -1);
  EXPECT_EQ(registered.back().first, "stDebug");
  EXPECT_EQ(registered.back().second.ToInteger(), 4);
  TDispatchWrapperRegistry::Cleanup();
}

}  // namespace
}  // namespace quillon
