#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/fake_lang_engine.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/lent_script_engine.h"

namespace quillon {
namespace {

// Many run threads borrow and give back at once while the terminate thread's lookup runs:
// the pool never holds more than four idle engines, and every reset may call back into the
// provider (it would deadlock under the provider's lock).
TEST(ScriptEnginePoolStress, EightThreadsOfTenThousandLoans) {
  TCoreIoC::ReleaseSingletons();
  RegisterVariablesScriptObjectTypes();
  auto provider = std::make_shared<TKWScriptEngineProvider>();
  auto vb = testing::FakeLang("VBScript");
  auto js = testing::FakeLang("JavaScript");
  provider->RegisterEngineClass(vb);
  provider->RegisterEngineClass(js);

  constexpr int kThreads = 8;
  constexpr int kLoans = 10000;
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto action = testing::NewAction();
      for (int i = 0; i < kLoans; ++i) {
        {
          TLentScriptEngine engine(provider, (t + i) % 2 ? "VBScript" : "javascript");
          engine->SetAction(action);
          if (provider->FindEngineForAction(action) != engine.Get()) ++faults;
          auto& fake = dynamic_cast<testing::TFakeLangEngine&>(*engine);
          // A raw pointer: the pooled engine must not keep its provider alive.
          if (!fake.OnReleased) fake.OnReleased = [raw = provider.get(), action] { raw->FindEngineForAction(action); };
        }
        if (provider->IdleCount() > TKWScriptEngineProvider::kMaxIdleEngines) ++faults;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(provider->LentCount(), 0u);
  EXPECT_LE(provider->IdleCount(), TKWScriptEngineProvider::kMaxIdleEngines);
  EXPECT_EQ(vb->Counters->allocated + js->Counters->allocated, kThreads * kLoans);
  EXPECT_EQ(vb->Counters->released + js->Counters->released, kThreads * kLoans);
  provider.reset();
  EXPECT_EQ(vb->Counters->alive + js->Counters->alive, 0);
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
