#include "platform/activescript/script_engine_registry.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

class TProbeEngine : public virtual IInterface {};

TEST(ActiveScriptRegistry, CreatesByProgIdIgnoringCase) {
  int made = 0;
  TScriptEngineRegistry::Register("TestLang.Probe", [&] {
    ++made;
    return std::make_shared<TProbeEngine>();
  });
  EXPECT_TRUE(TScriptEngineRegistry::IsRegistered("testlang.PROBE"));
  auto first = TScriptEngineRegistry::Create("TESTLANG.probe");
  auto second = TScriptEngineRegistry::Create("TestLang.Probe");
  EXPECT_NE(first, second);
  EXPECT_EQ(made, 2);
  TScriptEngineRegistry::Unregister("testlang.probe");
  EXPECT_FALSE(TScriptEngineRegistry::IsRegistered("TestLang.Probe"));
}

TEST(ActiveScriptRegistry, UnknownProgIdRaisesTheSystemText) {
  try {
    TScriptEngineRegistry::Create("NoSuch.Language");
    FAIL() << "no exception";
  } catch (const EScriptEngineNotFound& e) {
    EXPECT_EQ(e.Message(), "Invalid class string (NoSuch.Language)");
  }
}

TEST(ActiveScriptRegistry, LaterRegistrationReplaces) {
  auto a = std::make_shared<TProbeEngine>();
  auto b = std::make_shared<TProbeEngine>();
  TScriptEngineRegistry::Register("TestLang.Twice", [a] { return a; });
  TScriptEngineRegistry::Register("testlang.twice", [b] { return b; });
  EXPECT_EQ(TScriptEngineRegistry::Create("TestLang.Twice"), b);
  TScriptEngineRegistry::Unregister("TestLang.Twice");
}

}  // namespace
}  // namespace quillon
