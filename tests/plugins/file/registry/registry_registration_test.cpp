// The registry rows' own registration: the value-type constants as bytes and the root
// constants as unsigned 32-bit numbers, in their order, with none for the two roots that
// have no store.
#include "plugins/file/registry/registry_registration.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/actions/action_service.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {
namespace {

TEST(RegistryRegistration, ConstantsKeepTheirWidths) {
  TCoreIoC::ReleaseSingletons();
  TDispatchWrapperRegistry::Cleanup();
  try {
    action_service::RegisterTypes();
  } catch (const EIoCException&) {  // registered by another suite of this process
  }
  RegisterCoreScriptingService();
  RegisterRegistryActions(false);
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [name, value] : TDispatchWrapperRegistry::Constants()) {
    if (name.rfind("rt", 0) == 0 || name.rfind("HKEY_", 0) == 0) {
      found.emplace_back(name, VarTypeAsText(value.VarType()) + " " + value.ToString());
    }
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"rtInteger", "Byte 0"}, {"rtString", "Byte 1"}, {"rtDWord", "Byte 2"}, {"rtBoolean", "Byte 3"},
      {"rtExpandString", "Byte 4"}, {"HKEY_CLASSES_ROOT", "LongWord 2147483648"},
      {"HKEY_CURRENT_USER", "LongWord 2147483649"}, {"HKEY_LOCAL_MACHINE", "LongWord 2147483650"},
      {"HKEY_USERS", "LongWord 2147483651"}, {"HKEY_CURRENT_CONFIG", "LongWord 2147483653"}};
  EXPECT_EQ(found, expected);
  TDispatchWrapperRegistry::Cleanup();
  action_service::Shutdown();
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
