// Terminate Action while an action's own event script runs endlessly, in each language with a
// real engine: the script gives up at once and the list ends without the next action.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/actions/action_script_interfaces.h"
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/javascript/js_engine.h"
#include "core/scripting/script_engine.h"
#include "core/stepping/project_run_fixture.h"
#include "core/stepping/project_runner.h"

namespace quillon {
namespace {

using Clock = std::chrono::steady_clock;

struct TEndlessScript {
  const char* language;
  const char* event;  // Condition, BeforeAction or AfterAction
  const char* script;
};

class EventScriptTerminate : public testing::ProjectRunFixture, public ::testing::WithParamInterface<TEndlessScript> {
 protected:
  void SetUp() override {
    ProjectRunFixture::SetUp();
    RegisterScriptEngineProviderTypes();
    RegisterScriptEngineHelperTypes();
    RegScriptEngines();
    runner_.SetOnCompleted([this](TProjectRunner&) { completed_ = true; });
  }
  void TearDown() override {
    runner_.Shutdown();
    javascript::RegisterJavaScriptEngine();
    ProjectRunFixture::TearDown();
  }

  // Pumps the runner's replies until the run completed or the deadline passed.
  bool PumpUntilCompleted(Clock::time_point deadline) {
    while (!completed_ && Clock::now() < deadline) {
      runner_.WaitForReply(5);
      try {
        runner_.Pump();
      } catch (const Exception&) {
        // A failed step's exception reaches the host; the run still completes.
      }
    }
    return completed_;
  }
  bool ScriptIsRunning(const std::shared_ptr<IKWAction>& action) {
    std::shared_ptr<IKWActionScriptEngine> engine = TCoreScripting::Provider()->FindEngineForAction(action);
    return engine && engine->IsRunning();
  }

  TProjectRunner runner_;
  std::shared_ptr<TStepper> stepper_ = std::make_shared<TStepper>();
  bool completed_ = false;
};

TEST_P(EventScriptTerminate, TheScriptEndsPromptlyAndTheListWithIt) {
  const TEndlessScript& param = GetParam();
  auto looping = Add(List("Default"), "looping");
  auto script = looping->GetScriptByName(param.event);
  ASSERT_TRUE(script) << param.event;
  script->SetScriptLanguage(param.language);
  script->SetScript(param.script);
  Add(List("Default"), "never");
  runner_.Init(stepper_);
  runner_.SetProject(instance_, project_);
  runner_.Run();

  // Starting an interpreter may take a while under the sanitizers; the script then loops.
  const Clock::time_point startDeadline = Clock::now() + std::chrono::seconds(30);
  while (!ScriptIsRunning(looping) && !completed_ && Clock::now() < startDeadline) {
    runner_.WaitForReply(5);
    runner_.Pump();
  }
  ASSERT_TRUE(ScriptIsRunning(looping)) << "the script never started";

  const Clock::time_point asked = Clock::now();
  runner_.TerminateAction();
  // Without the interrupt the script runs on forever; a second is what a user waits.
  const bool ended = PumpUntilCompleted(asked + std::chrono::seconds(10));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
  if (!ended) {
    // The loop must not outlive the test: the engine is stopped the way the mend stops it.
    if (auto engine = TCoreScripting::Provider()->FindEngineForAction(looping)) engine->InterruptScript();
    PumpUntilCompleted(Clock::now() + std::chrono::seconds(10));
  }
  ASSERT_TRUE(ended) << "the script was not stopped";
  EXPECT_LT(took.count(), 1000);
  EXPECT_FALSE(runner_.GetRunResult());
  for (const std::string& name : Executed()) EXPECT_NE(name, "never");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EventScriptTerminate,
    ::testing::Values(TEndlessScript{"VBScript", "BeforeAction", "Do\nLoop"},
                      TEndlessScript{"VBScript", "AfterAction", "Do While True\nLoop"},
                      TEndlessScript{"JavaScript", "BeforeAction", "while (true) {}"},
                      TEndlessScript{"JavaScript", "AfterAction", "for (;;) {}"},
                      TEndlessScript{"JavaScript", "Condition", "(function () { for (;;) {} })()"},
                      TEndlessScript{"Python", "BeforeAction", "while True:\n  pass"},
                      TEndlessScript{"Python", "AfterAction", "while True:\n  pass"}),
    [](const ::testing::TestParamInfo<TEndlessScript>& info) {
      return std::string(info.param.language) + info.param.event;
    });

}  // namespace
}  // namespace quillon
