/*
 * Checks that scripts can find option objects through the global options wrapper and read and
 * write their published properties. The fixture registers the services and options, Global()
 * creates the wrapper instance as a script engine would, and GetOptionsObject() calls its lookup
 * method. The script objects found refer to the live options, so a put changes the native object,
 * and they stop answering once the options list is rebuilt.
 */
#include "core/scripting/wrappers/options_api_wrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/options/crypto_options.h"
#include "core/options/general_options.h"
#include "core/options/options_fixture.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

class OptionsAPIGlobalWrapperTest : public testing::OptionsFixture {
 protected:
  // This runs in the constructor, after the base fixture's own. The options are registered before
  // InitOptionsService, and the registry is emptied before the scripting service is registered.
  OptionsAPIGlobalWrapperTest() {
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    RegisterGeneralOptions();
    RegisterOptionsCrypto();
    InitOptionsService();
  }
  // Runs before the base fixture's destructor, so the registry is emptied while whatever the base
  // set up still exists.
  ~OptionsAPIGlobalWrapperTest() override { TDispatchWrapperRegistry::Cleanup(); }

  // The global object as a script engine makes it: an instance of each registered global
  // class, owned by its script object.
  static std::shared_ptr<IDispatch> Global() {
    for (const TClassInfo* cls : TDispatchWrapperRegistry::GlobalWrappers()) {
      if (cls != &TOptionsAPIGlobalWrapper::StaticClass()) continue;
      auto instance = std::dynamic_pointer_cast<IInterface>(cls->Create());
      // Passing true hands the instance to its script object; without it the instance would be
      // freed when this function returns. Each call to Global() therefore makes a separate
      // instance.
      return Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(instance, true).ToDispatch());
    }
    return nullptr;
  }
  static TVariant GetOptionsObject(const std::string& name) {
    // The temporary from Global() lives until the end of this statement, so the wrapper is there
    // for the whole call, while the returned variant does not depend on it.
    return DispatchCall(*Global(), "GetOptionsObject", {TVariant(name)});
  }
};

TEST_F(OptionsAPIGlobalWrapperTest, ScriptsFindOptionObjectsByNameOrKey) {
  ASSERT_TRUE(Global());
  struct Case {
    std::string name;
    std::shared_ptr<IInterface> expected;  // null: no option matches
  };
  const Case cases[] = {
      {"Variables", VariableOptions()},
      {"VALIDATION", ValidateOptions()},
      {"Script Options", ScriptOptions()},
      {"Scripting", ScriptOptions()},  // by its section
      {"Nowhere", nullptr},
  };
  for (const Case& c : cases) {
    const TVariant found = GetOptionsObject(c.name);
    if (!c.expected) {
      // A failed lookup is a Null variant, not an error, and there is no object to compare, so the
      // case ends here.
      EXPECT_TRUE(found.IsNull()) << c.name;
      continue;
    }
    ASSERT_EQ(found.VarType(), varDispatch) << c.name;
    // Unwrapping must give back the identical native object; a copy would pass the type check
    // above but fail here.
    EXPECT_EQ(CoreScriptingService()->ObjectFromVar(found), c.expected) << c.name;
  }
  // The name is required: a call without arguments raises an error instead of answering Null.
  EXPECT_THROW(DispatchCall(*Global(), "GetOptionsObject"), EOleException);
}

TEST_F(OptionsAPIGlobalWrapperTest, TheScriptObjectReadsAndWritesPublishedProperties) {
  auto variables = Supports<IDispatch>(GetOptionsObject("Variables").ToDispatch());
  ASSERT_TRUE(variables);
  const TKWOrvenelListTypes defaults = VariableOptions()->GetOrvenelListTypes();
  // A set crosses to scripts as an integer with one bit for each member, and the put below sends
  // the same form back.
  EXPECT_EQ(DispatchGet(*variables, "OrvenelListTypes").ToInt64(), int64_t(defaults.Bits()));
  DispatchPut(*variables, "OrvenelListTypes", TVariant(int32_t(TKWOrvenelListTypes{qlLocal, qlFileSet}.Bits())));
  EXPECT_EQ(VariableOptions()->GetOrvenelListTypes(), (TKWOrvenelListTypes{qlLocal, qlFileSet}));
  // A put from a script also marks the options list as modified, just as a change that has to be
  // saved.
  EXPECT_TRUE(OptionsList()->IsModified());

  // The options list owns its objects: once it is rebuilt, the old script object refuses
  // calls instead of reaching a freed object.
  ResetRegisteredOptionsList();
  EXPECT_THROW(DispatchGet(*variables, "OrvenelListTypes"), EOleException);
}

}  // namespace
}  // namespace quillon
