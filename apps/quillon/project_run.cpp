#include "quillon/project_run.h"

#include <array>
#include <chrono>

#include "core/base/event.h"
#include "core/base/main_thread_queue.h"
#include "core/contracts/application_instance_interface.h"
#include "core/logging/log_interfaces.h"
#include "core/logging/log_receiver.h"
#include "core/stepping/project_runner.h"
#include "core/stepping/return_codes.h"
#include "core/stepping/stepper.h"
#include "quillon/action_place.h"
#include "quillon/console_output.h"
#include "quillon/signal_watch.h"

namespace quillon {

namespace {

// How long the messages a finished run posted may take to reach the main thread.
constexpr uint32_t kMessageGraceMs = 5000;
// How long the run log may take to write what a finished run posted. The messaging gate holds
// a run while its messages wait, so the log is never far behind.
constexpr uint32_t kRunLogGraceMs = 60000;
// While the console has had lines this recently, the main thread dozes between looks rather
// than sleeping until the next message: a busy run then wakes it about once a doze instead
// of once an action. Idle for longer, it sleeps until something arrives.
constexpr auto kBusyStretch = std::chrono::milliseconds(20);
constexpr uint32_t kDozeMs = 1;
// The console's lines are written out before the main thread sleeps, after a doze that nothing
// cut short (the run went quiet: a Delay, a child program), and in a stream that never lets up
// at least this often: a write for every batch of messages cost the main thread a system call
// per few actions. A line to standard error writes standard output's out first (the streams
// are tied).
constexpr auto kLongestUnwritten = std::chrono::milliseconds(10);

// Delivers the run's last messages: at least up to the build end, then whatever is queued.
void DrainMessages(MainThreadQueue& queue, TConsoleOutput& console) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMessageGraceMs);
  while (!console.GetBuildEnded()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    queue.Pending().WaitFor(static_cast<uint32_t>(left));
    queue.Pump();
  }
  while (queue.Count() > 0) queue.Pump();
  console.Flush();
}

// The log closes with the project: first its receiver writes what the run posted.
void WaitForRunLog(const std::shared_ptr<IKWApplicationInstance>& instance) {
  auto receiver = std::dynamic_pointer_cast<TKWLogReceiver>(instance->GetLogReceiver());
  if (!receiver || !receiver->WaitForRunsEnded(1, std::chrono::milliseconds(kRunLogGraceMs))) return;
  if (auto log = instance->GetLogFile()) log->WaitForBuildFinish();
}

}  // namespace

int RunProject(const std::shared_ptr<IKWApplicationInstance>& instance, const std::vector<std::string>& listIDs,
               TConsoleOutput& console, TSignalWatch& signals, std::ostream& out, std::ostream& err) {
  MainThreadQueue& queue = MainThreadQueue::Instance();
  TProjectRunner runner;
  bool completed = false;
  bool threadException = false;
  runner.SetOnCompleted([&](TProjectRunner&) { completed = true; });
  try {
    runner.Init(std::make_shared<TStepper>());
    runner.SetProject(instance, instance->GetProject());
    if (!listIDs.empty()) runner.SetTargetsToRun(instance, listIDs);
    runner.Run();
  } catch (const std::exception& e) {
    err << "Unable to start the run: " << e.what() << '\n';
    return rcInitError;
  }

  // The main thread sleeps until a reply, a message for the console or a signal arrives.
  const std::array<TEvent*, 3> events = {&runner.ReplyPending(), &queue.Pending(), &signals.Wake()};
  TEventWaitSet wake(events);
  bool stopping = false;
  auto lastWork = std::chrono::steady_clock::now();
  auto lastFlush = lastWork;
  while (!completed) {
    const bool busy = std::chrono::steady_clock::now() - lastWork < kBusyStretch;
    if (!busy) console.Flush();
    if (busy) queue.SetDozing(true);
    const TWaitResult woke = wake.Wait(busy ? kDozeMs : INFINITE);
    if (busy) queue.SetDozing(false);
    if (signals.GetSignal() != 0 && !stopping) {
      stopping = true;
      runner.Stop();
      runner.TerminateAction();
    }
    try {
      runner.Pump();
    } catch (const std::exception& e) {
      // The run task ended with an exception; its completion follows.
      err << "The run ended with an exception: " << e.what() << '\n';
      threadException = true;
    }
    const bool ran = queue.Pump() > 0;
    const auto now = std::chrono::steady_clock::now();
    if (ran) lastWork = now;
    if (woke == wrTimeout || now - lastFlush >= kLongestUnwritten) {
      console.Flush();
      lastFlush = now;
    }
  }
  WaitForRunLog(instance);
  DrainMessages(queue, console);
  const bool result = runner.GetRunResult();
  runner.Shutdown();

  if (threadException) return rcProjThreadException;
  if (result) return rcOK;
  if (!stopping && !console.GetFailedActionTitle().empty()) {
    out << "Failed action: " << console.GetFailedActionTitle();
    if (const std::string place = ActionPlace(*instance->GetProject(), console.GetFailedActionID()); !place.empty()) {
      out << " (" << place << ")";
    }
    out << '\n';
  }
  return rcBuildFailed;
}

}  // namespace quillon
