// The command thread terminates, stops and skips pauses while the runner's thread runs the
// action again and again and an output reader logs through it. Run under the dev (ASan) and
// tsan presets: every request must end its wait, nothing may race, no message may be lost.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/actions/base_action.h"
#include "fake_action_context.h"
#include "run_probe_action.h"

namespace quillon {
namespace {

using Call = TFakeActionContext::Call;

TEST(BaseActionStress, RequestsFromTheCommandThreadWhileTheActionPausesAndLogs) {
  constexpr int kRequests = 1000;
  constexpr int kRuns = 200;
  auto context = std::make_shared<TFakeActionContext>();
  auto action = std::make_shared<TRunProbeAction>();
  action->SetPauseInterval(2);
  action->SetIgnoreFailure(true);
  action->SetMaxRetryAttempts(1);
  action->SetRtryPauseInterval(1);
  action->OnExecute = [](TRunProbeAction& a) {
    a.StartMessageGroup("Step", gtMessages, TStatusTag::Information);
    a.SendMessage("working", TStatusTag::Information);
    a.SendProgress("", a.Attempts % 101);
    a.EndMessageGroup();
    return a.Attempts % 3 != 0;
  };

  std::atomic<bool> runnerDone{false};
  std::atomic<int> requests{0};
  // At least kRequests requests, and requests for as long as the runner runs.
  std::thread commands([&] {
    for (int i = 0; i < kRequests || !runnerDone; ++i) {
      switch (i % 3) {
        case 0: action->TerminateAction(); break;
        case 1: action->StopSignalled(); break;
        default: action->SkipPause(); break;
      }
      (void)action->GetCanTerminate();
      (void)action->CanSkipPause();
      ++requests;
      std::this_thread::yield();
    }
  });
  std::thread reader([&] {
    for (int i = 0; !runnerDone; ++i) {
      action->SendMessage("output line " + std::to_string(i), i % 50 == 0 ? TStatusTag::Error : TStatusTag::Information);
      std::this_thread::yield();
    }
  });

  for (int run = 0; run < kRuns; ++run) {
    action->StartAction(context);
    action->DoExecute();
    const TKWActionStatus status = action->GetActionStatus();
    EXPECT_TRUE(status == bsReady || status == bsCompleted || status == bsErrorIgnored || status == bsError)
        << static_cast<int>(status);
    EXPECT_FALSE(action->GetIsPausingAfterRun());
    action->EndAction(true);
  }
  runnerDone = true;
  commands.join();
  reader.join();

  EXPECT_GE(requests, kRequests);
  EXPECT_EQ(context->Count(Call::Pausing), context->Count(Call::Continuing));
  EXPECT_EQ(context->Count(Call::StartGroup), context->Count(Call::EndGroup));
  int errors = 0;
  for (const auto& record : context->Records(Call::Message)) errors += record.tag == TStatusTag::Error;
  // Every Error message that reached the context was counted exactly once.
  EXPECT_EQ(action->GetErrorCount(), errors);
}

}  // namespace
}  // namespace quillon
