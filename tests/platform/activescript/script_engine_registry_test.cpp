#include "platform/activescript/script_engine_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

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

class IProbeInterface : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0D3B7A52-5E1C-4F8A-9B6D-2C4E8F1A3B57}";
};
class TProbeClass final : public IProbeInterface {};

TEST(ActiveScriptRegistry, CoClassesAnswerTheirClassIDAndProgID) {
  const std::string classId = "{7A1C5E3B-2D4F-4B6A-8C9E-1F3A5B7D9E20}";
  TScriptEngineRegistry::RegisterClass(classId, "Probe.CoClass", [] { return std::make_shared<TProbeClass>(); });
  EXPECT_NE(CreateClassObject<IProbeInterface>("{7a1c5e3b-2d4f-4b6a-8c9e-1f3a5b7d9e20}"), nullptr);
  EXPECT_NE(CreateClassObject<IProbeInterface>("probe.coclass"), nullptr);
  EXPECT_EQ(TScriptEngineRegistry::ClassIDFromProgID("PROBE.COCLASS"), classId);
  // An object that lacks the interface asked for is none.
  EXPECT_EQ(CreateClassObject<TProbeEngine>(classId), nullptr);

  // Registering the ProgID again under another class replaces the whole entry.
  TScriptEngineRegistry::RegisterClass("{00000000-0000-4000-8000-0000000000AA}", "Probe.CoClass",
                                       [] { return std::make_shared<TProbeEngine>(); });
  EXPECT_THROW(TScriptEngineRegistry::Create(classId), EScriptEngineNotFound);
  EXPECT_THROW(TScriptEngineRegistry::ClassIDFromProgID("No.Such"), EScriptEngineNotFound);
  TScriptEngineRegistry::Unregister("Probe.CoClass");
  EXPECT_FALSE(TScriptEngineRegistry::IsRegistered("{00000000-0000-4000-8000-0000000000AA}"));
}

}  // namespace
}  // namespace quillon
