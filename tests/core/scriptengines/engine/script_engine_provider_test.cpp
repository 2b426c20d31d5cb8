/*
 * Checks how the provider lends, pools and resets script engines, using fake languages whose
 * counters show each call it makes. The fixture registers the real provider and helper in the
 * container and adds two fake classes. An engine is either lent or idle: GetEngine moves it to the
 * lent side, and ReleaseEngine resets it and then pools it or lets it go. Lookup by action covers
 * lent engines only. The last tests cover the scoped loan, the base engine's flags, the helper's
 * answers and the parameter string.
 */
#include "core/scriptengines/engine/script_engine_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/scriptengines/engine/fake_lang_engine.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/lent_script_engine.h"

namespace quillon {
namespace {

using testing::FakeLang;
using testing::TFakeLangEngine;

// Every test gets a new provider, so the counters and pool sizes start from zero.
class ScriptEngineProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    RegisterVariablesScriptObjectTypes();
    RegisterScriptEngineProviderTypes();
    RegisterScriptEngineHelperTypes();
    provider_ = TCoreScripting::Provider();
    // The idle and lent counts are read through the concrete class. This raw pointer owns nothing
    // and is valid only while the provider lives, up to TearDown.
    pool_ = dynamic_cast<TKWScriptEngineProvider*>(provider_.get());
    ASSERT_NE(pool_, nullptr);
    provider_->RegisterEngineClass(vb_);
    provider_->RegisterEngineClass(js_);
  }
  void TearDown() override {
    // The fixture's own reference goes first, so that releasing the singletons can really destroy
    // the provider and its pooled engines.
    provider_.reset();
    TCoreIoC::ReleaseSingletons();
  }

  // Uses the plain provider call, so the caller has to release each engine itself.
  std::vector<std::shared_ptr<IKWActionScriptEngine>> Borrow(const std::string& language, int count) {
    std::vector<std::shared_ptr<IKWActionScriptEngine>> engines;
    for (int i = 0; i < count; ++i) engines.push_back(provider_->GetEngine(language, false));
    return engines;
  }

  std::shared_ptr<testing::TFakeLangClass> vb_ = FakeLang("VBScript");
  std::shared_ptr<testing::TFakeLangClass> js_ = FakeLang("JavaScript");
  std::shared_ptr<IKWScriptEngineProvider> provider_;
  TKWScriptEngineProvider* pool_ = nullptr;
};

// The later class named "vbscript" counts as the same language and is ignored: the list keeps two
// entries in order of registration, and any spelling finds the first class.
TEST_F(ScriptEngineProviderTest, ALanguageKeepsItsFirstClassAndIsFoundInAnyCase) {
  auto other = FakeLang("vbscript");
  provider_->RegisterEngineClass(other);
  TStringList languages;
  provider_->GetLanguages(languages);
  EXPECT_EQ(languages.Text(), "VBScript\nJavaScript\n");
  EXPECT_EQ(provider_->FindEngineClass("vbscript"), vb_);
  EXPECT_EQ(provider_->FindEngineClass("JAVASCRIPT"), js_);
  EXPECT_EQ(provider_->FindEngineClass("Python"), nullptr);
  // A second binding of the provider is the container's duplicate error.
  EXPECT_THROW(RegisterScriptEngineProviderTypes(), EIoCException);
}

// Two different failures: no class is registered for the language, or its class returns no engine.
// Both messages repeat the spelling the caller asked for.
TEST_F(ScriptEngineProviderTest, UnknownOrEmptyHandedLanguagesRaise) {
  try {
    provider_->GetEngine("Foo", false);
    FAIL() << "expected an exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No script engine registered for language : Foo");
  }
  provider_->RegisterEngineClass(std::make_shared<testing::TFakeLangClass>("Empty", true, false));
  try {
    provider_->GetEngine("EMPTY", false);
    FAIL() << "expected an exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No script engine available for language : EMPTY");
  }
  // A failed request must not leave an entry among the lent engines.
  EXPECT_EQ(pool_->LentCount(), 0u);
}

TEST_F(ScriptEngineProviderTest, FiveReleasesPoolFourAndTheFifthDies) {
  auto engines = Borrow("VBScript", 5);
  EXPECT_EQ(pool_->LentCount(), 5u);
  // A weak reference, so that watching the engine does not keep it alive.
  std::weak_ptr<IKWActionScriptEngine> fifth = engines.back();
  // The first four releases fill the pool and the fifth finds it full. The engine dies only once
  // the vector drops its references too, hence the clear below.
  for (auto& engine : engines) provider_->ReleaseEngine(engine, true);
  engines.clear();
  EXPECT_EQ(pool_->IdleCount(), 4u);
  EXPECT_EQ(pool_->LentCount(), 0u);
  EXPECT_TRUE(fifth.expired());
  EXPECT_EQ(vb_->Counters->alive, 4);
  // The pooled ones are lent again before any new one is made.
  engines = Borrow("vbscript", 4);
  // Still five made in total, so all four loans came from the pool, although the language was
  // spelled differently.
  EXPECT_EQ(vb_->Counters->made, 5);
  EXPECT_EQ(pool_->IdleCount(), 0u);
  for (auto& engine : engines) provider_->ReleaseEngine(engine, true);
}

// The second argument of GetEngine asks for a new engine even though one is idle, and false in
// ReleaseEngine keeps that engine out of the pool. The idle one is untouched by both and is lent
// next.
TEST_F(ScriptEngineProviderTest, NoCacheMakesANewEngineAndLeavesTheIdleOne) {
  auto first = provider_->GetEngine("VBScript", false);
  provider_->ReleaseEngine(first, true);
  auto fresh = provider_->GetEngine("VBScript", true);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(pool_->IdleCount(), 1u);
  provider_->ReleaseEngine(fresh, false);
  EXPECT_EQ(pool_->IdleCount(), 1u);
  EXPECT_EQ(provider_->GetEngine("VBScript", false), first);
}

// An idle VBScript engine does not satisfy a JavaScript request: a new engine is made and the idle
// count stays at 1.
TEST_F(ScriptEngineProviderTest, AnIdleEngineIsLentOnlyForItsOwnLanguage) {
  auto vb = provider_->GetEngine("VBScript", false);
  provider_->ReleaseEngine(vb, true);
  auto js = provider_->GetEngine("JavaScript", false);
  EXPECT_EQ(js->GetLanguage(), "JavaScript");
  EXPECT_EQ(js_->Counters->made, 1);
  EXPECT_EQ(pool_->IdleCount(), 1u);
  provider_->ReleaseEngine(js, true);
}

// The class overrules the caller: the release asks for pooling, but CanBeCached is false.
TEST_F(ScriptEngineProviderTest, EnginesOfAnUncacheableClassAreNeverPooled) {
  auto managed = FakeLang("Python", false);
  provider_->RegisterEngineClass(managed);
  auto engine = provider_->GetEngine("Python", false);
  provider_->ReleaseEngine(engine, true);
  EXPECT_EQ(pool_->IdleCount(), 0u);
  // The test holds the last reference, so the engine is destroyed here.
  engine.reset();
  EXPECT_EQ(managed->Counters->alive, 0);
}

TEST_F(ScriptEngineProviderTest, TheEngineOfAnActionIsFoundOnlyWhileLent) {
  auto action = testing::NewAction();
  auto other = testing::NewAction();
  auto engine = provider_->GetEngine("JavaScript", false);
  engine->SetAction(action);
  EXPECT_EQ(provider_->FindEngineForAction(action), engine);
  EXPECT_EQ(provider_->FindEngineForAction(other), nullptr);
  // A null action finds nothing, even though engines without an action exist.
  EXPECT_EQ(provider_->FindEngineForAction(nullptr), nullptr);
  provider_->ReleaseEngine(engine, true);
  // Release unbinds the action, so a pooled engine does not hold on to it.
  EXPECT_EQ(engine->GetAction(), nullptr);
  EXPECT_EQ(provider_->FindEngineForAction(action), nullptr);
}

// Sets an action and both flags, releases, and expects all of them cleared before the engine can
// be lent again.
TEST_F(ScriptEngineProviderTest, ReleaseResetsOutsideTheLockAndIgnoresEnginesNotLent) {
  auto action = testing::NewAction();
  auto engine = provider_->GetEngine("VBScript", false);
  EXPECT_EQ(vb_->Counters->allocated, 1);
  engine->SetAction(action);
  engine->SetDisableDebugger(true);
  engine->SetDisableVariables(true);
  // A reset that calls back into the provider would deadlock under the provider's lock.
  bool calledBack = false;
  // The hook asks the provider for the action's engine in the middle of the reset; it must return,
  // and find nothing, because the engine no longer counts as lent.
  dynamic_cast<TFakeLangEngine&>(*engine).OnReleased = [&] {
    calledBack = provider_->FindEngineForAction(action) == nullptr;
  };
  provider_->ReleaseEngine(engine, true);
  EXPECT_TRUE(calledBack);
  EXPECT_EQ(vb_->Counters->released, 1);
  EXPECT_FALSE(engine->GetDisableDebugger());
  EXPECT_FALSE(engine->GetDisableVariables());
  // Given back twice, or never lent: nothing happens.
  provider_->ReleaseEngine(engine, true);
  // Created straight from the class, so the provider has no record of lending it.
  provider_->ReleaseEngine(std::dynamic_pointer_cast<IKWActionScriptEngine>(vb_->Create()), true);
  provider_->ReleaseEngine(nullptr, true);
  // Neither counter moved: the repeated release did not reset the engine again or pool it twice.
  EXPECT_EQ(vb_->Counters->released, 1);
  EXPECT_EQ(pool_->IdleCount(), 1u);
}

// The exception leaves the scope of the loan, whose destructor still returns the engine. The weak
// reference then shows that the engine survived in the pool and lost its action.
TEST_F(ScriptEngineProviderTest, ALoanIsGivenBackUnboundWhenTheStepRaises) {
  auto action = testing::NewAction();
  std::weak_ptr<IKWActionScriptEngine> lent;
  EXPECT_THROW(
      {
        TLentScriptEngine engine(provider_, "VBScript");
        lent = engine.Get();
        engine->SetAction(action);
        throw std::runtime_error("script failed");
      },
      std::runtime_error);
  EXPECT_EQ(pool_->LentCount(), 0u);
  EXPECT_EQ(pool_->IdleCount(), 1u);
  ASSERT_FALSE(lent.expired());
  EXPECT_EQ(lent.lock()->GetAction(), nullptr);
  // An unknown language already fails in the constructor, so no loan begins.
  EXPECT_THROW(TLentScriptEngine("Foo"), Exception);
}

TEST_F(ScriptEngineProviderTest, TheBaseEngineKeepsItsFlagsAndLogsThroughTheAction) {
  auto action = testing::NewAction<testing::TRecordingAction>();
  auto engine = std::dynamic_pointer_cast<TFakeLangEngine>(vb_->Create());
  ASSERT_NE(engine, nullptr);
  // Without an action the message is dropped, not kept for later: after binding, only the second
  // one is in the list.
  engine->SendLogMessage("nobody hears", TStatusTag::Warning);
  engine->SetAction(action);
  engine->SendLogMessage("logged", TStatusTag::Warning);
  ASSERT_EQ(action->Messages.size(), 1u);
  EXPECT_EQ(action->Messages[0].first, "logged");
  EXPECT_FALSE(engine->GetLocked());
  engine->Lock();
  EXPECT_TRUE(engine->GetLocked());
  engine->UnLock();
  EXPECT_FALSE(engine->GetLocked());
  EXPECT_TRUE(engine->GetCanCache());
  EXPECT_EQ(engine->GetLanguage(), "VBScript");
}

// The helper finds the class in any case and passes its text on. For an unknown language it
// returns an empty string, whereas the provider's GetEngine raises.
TEST_F(ScriptEngineProviderTest, TheHelperAnswersFromTheRegisteredClass) {
  auto helper = TCoreScripting::Helper();
  EXPECT_EQ(helper->GetScriptFooter("vbscript"), "end VBScript");
  EXPECT_EQ(helper->GetScriptHeader("JavaScript", "OnRun", nullptr, true), "sub OnRun(disguised)");
  EXPECT_EQ(helper->GetScriptFooter("Foo"), "");
  EXPECT_EQ(helper->GetScriptHeader("Foo", "OnRun", nullptr, false), "");
  EXPECT_EQ(helper->Reserved1() + helper->Reserved4(), 0);
  // The helper is a singleton, so asking again gives the same object.
  EXPECT_EQ(TCoreScripting::Helper(), helper);
}

// Everything from the equals sign on is cut: "Value=5" gives Value and "Text=" gives Text, while
// "Action" has none and stays whole. An empty list gives an empty string without a separator.
TEST(GenerateParameterString, NameValueEntriesContributeTheirName) {
  TStringList params;
  EXPECT_EQ(GenerateParameterString(params, ", "), "");
  params.Add("Action");
  params.Add("Value=5");
  params.Add("Text=");
  EXPECT_EQ(GenerateParameterString(params, ", "), "Action, Value, Text");
}

}  // namespace
}  // namespace quillon
