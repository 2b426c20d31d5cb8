/*
 * Exercises a task from start to end: handling messages on its own thread, replying to an owner,
 * timers, failures, nested tasks, termination and stack size. Messages go in through Post, and
 * replies and the notice of the task's end come back through the owner's queue. A TaskMonitor
 * empties that queue on the test thread, where an exception nobody detached is raised again. Log
 * and PumpUntil let the test thread wait for work done elsewhere, with a time limit so that a hang
 * becomes a failure.
 */
#include "core/base/task.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/exception.h"
#include "core/base/task_message_queue.h"
#include "core/base/task_monitor.h"
#include "core/base/thread_error.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kLongWait = 10000;  // only a hang exceeds it

// Records what a task handled, for the test thread to read.
struct Log {
  // Guards ids, which the task's thread writes and the test thread reads.
  std::mutex mutex;
  std::vector<int> ids;
  TEvent changed{false, false};

  void Add(int id) {
    {
      std::lock_guard lock(mutex);
      ids.push_back(id);
    }
    // Set after the lock is released, so a woken reader does not run straight into a held mutex.
    changed.SetEvent();
  }
  // Returns a copy made under the lock, so the caller can examine it while the task goes on
  // adding.
  std::vector<int> Ids() {
    std::lock_guard lock(mutex);
    return ids;
  }
  // Waits until `count` ids are in.
  bool WaitForCount(std::size_t count) {
    auto deadline = Clock::now() + milliseconds(kLongWait);
    for (;;) {
      if (Ids().size() >= count) return true;
      if (Clock::now() >= deadline) return false;
      // The event only shortens the wait, as the count decides. A missed signal costs at most 100
      // ms.
      changed.WaitFor(100);
    }
  }
};

// Pumps the monitor until `done` holds.
template <class Done>
bool PumpUntil(TaskMonitor& monitor, Done done) {
  // An exception raised by Pump leaves this function at once. Tests that expect one pass a
  // condition that is never true, so the loop ends by the exception or by the time limit.
  auto deadline = Clock::now() + milliseconds(kLongWait);
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    monitor.WaitFor(100);
    monitor.Pump();
  }
  return true;
}

TEST(Task, HandlesMessagesInOrderOnItsOwnThread) {
  Log log;
  std::thread::id handlerThread;
  std::string threadName;
  auto task = Task::Create("CentralProcessing", [&](TaskContext& context, TaskMessage& message) {
    // Plain variables are enough here: they are written before log.Add and read after
    // WaitForCount, and the mutex in Log orders the two.
    handlerThread = std::this_thread::get_id();
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    threadName = name;
    EXPECT_EQ(context.Name(), "CentralProcessing");
    // Packs id and payload into one number, so a single comparison checks both and their order:
    // for i = 50 the id is 50 % 7 + 10 = 11, giving 11050.
    log.Add(message.id * 1000 + std::any_cast<int>(message.payload));
  });
  for (int i = 0; i < 50; ++i) task->Post(i % 7 + 10, i);  // posted before Start: kept
  ASSERT_TRUE(task->Start());
  for (int i = 50; i < 100; ++i) task->Post(i % 7 + 10, i);
  ASSERT_TRUE(log.WaitForCount(100));
  std::vector<int> expected;
  for (int i = 0; i < 100; ++i) expected.push_back((i % 7 + 10) * 1000 + i);
  EXPECT_EQ(log.Ids(), expected);
  EXPECT_NE(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(threadName, "CentralProcessi");  // the kernel keeps 15 characters
  EXPECT_TRUE(task->Terminate());
  EXPECT_TRUE(task->Finished());
}

TEST(Task, RepliesReachTheOwnerWithTheSender) {
  std::vector<std::pair<int, std::string>> replies;
  // Declared before the monitor because the monitor's handler refers to it, though it is assigned
  // only later.
  std::shared_ptr<Task> task;
  TaskMonitor replyMonitor([&](TaskMessage& message) {
    EXPECT_EQ(message.sender, task);
    replies.emplace_back(message.id, std::any_cast<std::string>(message.payload));
  });
  task = Task::Create(
      "Echo",
      [](TaskContext& context, TaskMessage& message) {
        // The cast must name the exact stored type: a posted literal is held as const char*, while
        // the reply carries a std::string.
        context.PostToOwner(message.id + 40, std::string("re: ") + std::any_cast<const char*>(message.payload));
      },
      replyMonitor.Queue());
  ASSERT_TRUE(task->Start());
  task->Post(10, "run");
  task->Post(15, "stop");
  ASSERT_TRUE(PumpUntil(replyMonitor, [&] { return replies.size() == 2; }));
  EXPECT_EQ(replies[0], std::make_pair(50, std::string("re: run")));
  EXPECT_EQ(replies[1], std::make_pair(55, std::string("re: stop")));

  // Another thread can answer in the task's name through its context (a reply endpoint).
  std::shared_ptr<TaskContext> endpoint = task->Context();
  // Joined at once, so the reply is already in the queue when the pumping starts.
  std::thread([&] { endpoint->PostToOwner(20, std::string("done")); }).join();
  ASSERT_TRUE(PumpUntil(replyMonitor, [&] { return replies.size() == 3; }));
  EXPECT_EQ(replies[2].first, 20);
}

TEST(Task, TimerPostsItsMessageAtItsInterval) {
  Log log;
  // Filled on the task's thread without a lock, so it is read only after Terminate has ended that
  // thread.
  std::vector<Clock::time_point> ticks;
  auto task = Task::Create("Ticker", [&](TaskContext&, TaskMessage& message) {
    if (message.id == 1) ticks.push_back(Clock::now());
    log.Add(message.id);
  });
  task->SetTimer(20, 1);
  ASSERT_TRUE(task->Start());
  task->Post(7);
  // Five entries are the one posted message and at least four ticks, which the counts below rely
  // on.
  ASSERT_TRUE(log.WaitForCount(5));
  // An interval of 0 switches the timer off.
  task->SetTimer(0, 1);
  std::size_t seen = log.Ids().size();
  std::this_thread::sleep_for(milliseconds(80));
  EXPECT_LE(log.Ids().size(), seen + 1);  // a tick already under way may still land
  ASSERT_TRUE(task->Terminate());
  std::vector<int> ids = log.Ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 7), 1);
  EXPECT_GE(std::count(ids.begin(), ids.end(), 1), 4);
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    // The bound is one millisecond under the interval of 20, to allow for rounding.
    EXPECT_GE(ticks[i] - ticks[i - 1], milliseconds(19)) << "tick " << i;  // never a burst
  }
}

TEST(Task, ExceptionOfAHandlerEndsTheTaskAndIsRaisedByTheOwnersPump) {
  TaskMonitor monitor;
  Log log;
  std::atomic<bool> cleanedUp{false};
  struct Worker : TaskWorker {
    Log& log;
    std::atomic<bool>& cleanedUp;
    Worker(Log& l, std::atomic<bool>& c) : log(l), cleanedUp(c) {}
    void HandleMessage(TaskContext&, TaskMessage& message) override {
      if (message.id == 5) throw EConvertError("'x' is not a valid integer value");
      log.Add(message.id);
    }
    // Runs on the task's thread even though a handler threw.
    void Cleanup(TaskContext&) override { cleanedUp = true; }
  };
  auto task = Task::Create("Failing", std::make_shared<Worker>(log, cleanedUp), monitor.Queue());
  ASSERT_TRUE(task->Start());
  for (int id : {4, 5, 6}) task->Post(id);
  // Waits for the end without pumping, so the exception is still held by the task when
  // FatalException is asked.
  ASSERT_TRUE(task->WaitFor(kLongWait));
  EXPECT_EQ(log.Ids(), std::vector<int>{4});  // 6 never ran
  EXPECT_TRUE(cleanedUp);
  EXPECT_TRUE(task->FatalException());

  bool raised = false;
  try {
    // The condition never holds, so only the exception or the time limit ends the pumping.
    PumpUntil(monitor, [] { return false; });
  } catch (const EConvertError& e) {
    raised = true;
    EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
  }
  EXPECT_TRUE(raised);
  EXPECT_FALSE(task->FatalException());        // raised once...
  EXPECT_EQ(monitor.Pump(), 0u);                // ...and not again
  task->Post(7);                                // a message to an ended task goes nowhere
  EXPECT_TRUE(task->Finished());
}

TEST(Task, TerminationHandlerCanDetachTheException) {
  std::exception_ptr detached;
  std::thread::id handlerThread;
  int fallbackCalls = 0;
  // The first argument, the message handler, is left empty; the second is called for ended tasks
  // that have no handler of their own.
  TaskMonitor monitor({}, [&](Task&) { ++fallbackCalls; });
  auto task = Task::CreateBody("Body", [](TaskContext&) { throw Exception("body failed"); }, monitor.Queue());
  task->SetOnTerminated([&](Task& ended) {
    handlerThread = std::this_thread::get_id();
    // Detaching takes the exception out of the task, so the pump has nothing left to raise.
    detached = ended.DetachException();
  });
  ASSERT_TRUE(task->Start());
  ASSERT_NO_THROW(PumpUntil(monitor, [&] { return detached != nullptr; }));
  EXPECT_EQ(handlerThread, std::this_thread::get_id());  // on the pumping thread
  EXPECT_EQ(fallbackCalls, 0);                           // the task's own handler won
  EXPECT_THROW(std::rethrow_exception(detached), Exception);
}

TEST(Task, MonitorHandlerSeesEndsOfTasksWithoutTheirOwn) {
  std::vector<std::string> ended;
  TaskMonitor monitor({}, [&](Task& task) { ended.push_back(task.Name()); });
  // A body that returns normally also sends an end notice, not only one that fails.
  auto quiet = Task::CreateBody("Quiet", [](TaskContext&) {}, monitor.Queue());
  ASSERT_TRUE(quiet->Start());
  ASSERT_TRUE(PumpUntil(monitor, [&] { return ended.size() == 1; }));
  EXPECT_EQ(ended[0], "Quiet");
}

TEST(Task, FailedInitializeIsReportedByStartAndRaisedByThePump) {
  TaskMonitor monitor;
  struct Worker : TaskWorker {
    bool cleanedUp = false;
    void Initialize(TaskContext&) override { throw EThreadError("no apartment"); }
    void HandleMessage(TaskContext&, TaskMessage&) override {}
    void Cleanup(TaskContext&) override { cleanedUp = true; }
  };
  auto worker = std::make_shared<Worker>();
  auto task = Task::Create("NoInit", worker, monitor.Queue());
  // Start waits for the outcome of Initialize, which is how it can return false. The exception
  // itself still travels to the owner's queue.
  EXPECT_FALSE(task->Start());
  EXPECT_THROW(PumpUntil(monitor, [] { return false; }), EThreadError);
  EXPECT_FALSE(worker->cleanedUp);  // Cleanup pairs with a successful Initialize only
}

TEST(Task, FirstFailureWinsOverAFailingCleanup) {
  TaskMonitor monitor;
  struct Worker : TaskWorker {
    void HandleMessage(TaskContext&, TaskMessage&) override { throw EListError("first"); }
    // Throws while the first failure is already on its way. It must not replace that one, or the
    // owner would see the consequence and not the cause.
    void Cleanup(TaskContext&) override { throw EStreamError("second"); }
  };
  auto task = Task::Create("Twice", std::make_shared<Worker>(), monitor.Queue());
  ASSERT_TRUE(task->Start());
  task->Post(1);
  EXPECT_THROW(PumpUntil(monitor, [] { return false; }), EListError);
}

// The pattern of a worker that runs a nested task: the nested task's end reaches the worker on
// the worker's own thread, which passes the failure on to the host as a reply, then reports
// completion.
TEST(Task, NestedTaskFailureTravelsThroughItsOwnerToTheHost) {
  std::vector<int> replies;
  std::exception_ptr reported;
  TaskMonitor host([&](TaskMessage& message) {
    replies.push_back(message.id);
    if (message.id == 99) reported = std::any_cast<std::exception_ptr>(message.payload);
  });
  std::shared_ptr<Task> nested;  // touched only on the worker's thread
  std::thread::id workerThread, handlerThread;
  auto worker = Task::Create(
      "ProjectRunner",
      [&](TaskContext& context, TaskMessage& message) {
        workerThread = std::this_thread::get_id();
        // Ignores other messages, and a second request while a nested task is still held.
        if (message.id != 10 || nested) return;
        // The worker's own inbox acts as the nested task's owner queue, so the end notice is
        // handled between the worker's other messages and on its thread.
        nested = Task::CreateBody(
            "CentralProcessing", [](TaskContext&) { throw EAssertionFailed("run failed"); },
            context.Inbox());
        nested->SetOnTerminated([&](Task& ended) {
          handlerThread = std::this_thread::get_id();
          // The failure is sent before the completion, which gives the host 99 and then 20. Once
          // detached, it no longer ends the worker.
          if (std::exception_ptr error = ended.DetachException()) context.PostToOwner(99, std::move(error));
          context.PostToOwner(20);
          // Lets go of the finished task, so that a later message 10 could start a new one.
          nested.reset();
        });
        nested->Start();
      },
      host.Queue());
  ASSERT_TRUE(worker->Start());
  worker->Post(10);
  ASSERT_TRUE(PumpUntil(host, [&] { return replies.size() == 2; }));
  EXPECT_EQ(replies, (std::vector<int>{99, 20}));
  EXPECT_EQ(handlerThread, workerThread);
  EXPECT_THROW(std::rethrow_exception(reported), EAssertionFailed);
  // Checked before Terminate: a nested failure that was detached leaves its owner running.
  EXPECT_FALSE(worker->Finished());  // the worker itself lives on
  EXPECT_TRUE(worker->Terminate());
}

TEST(Task, UnhandledNestedFailureEndsTheOwnerTaskInTurn) {
  TaskMonitor host;
  std::shared_ptr<Task> nested;
  auto worker = Task::Create(
      "Outer",
      [&](TaskContext& context, TaskMessage& message) {
        if (message.id != 10) return;
        // No termination handler is set here, so nobody detaches the exception. It is raised on
        // the worker's thread, ends the worker as a failure of its own would, and reaches the host
        // as the worker's exception.
        nested = Task::CreateBody("Inner", [](TaskContext&) { throw EListError("inner"); }, context.Inbox());
        nested->Start();
      },
      host.Queue());
  ASSERT_TRUE(worker->Start());
  worker->Post(10);
  EXPECT_THROW(PumpUntil(host, [] { return false; }), EListError);
  EXPECT_TRUE(worker->Finished());
}

TEST(Task, NestedTaskMessagesReachTheOwnerWithTheSender) {
  Log log;
  std::shared_ptr<Task> nested;
  std::atomic<bool> senderMatched{false};
  auto worker = Task::Create("Outer", [&](TaskContext& context, TaskMessage& message) {
    if (message.id == 10) {
      nested = Task::CreateBody("Inner", [](TaskContext& inner) { inner.PostToOwner(50, 7); }, context.Inbox());
      nested->Start();
    } else if (message.id == 50) {
      // The nested task is assigned and compared on the worker's thread, so this needs no lock;
      // only the result crosses over, as an atomic.
      senderMatched = message.sender == nested && std::any_cast<int>(message.payload) == 7;
      log.Add(50);
    } else if (message.id == kTaskTerminatedMessage) {
      log.Add(message.id);  // no termination handler: the worker sees the notice itself
    }
  });
  ASSERT_TRUE(worker->Start());
  worker->Post(10);
  ASSERT_TRUE(log.WaitForCount(2));
  // The end notice comes after what the nested task posted, so the owner has its messages before
  // it learns of the end.
  EXPECT_EQ(log.Ids(), (std::vector<int>{50, kTaskTerminatedMessage}));
  EXPECT_TRUE(senderMatched);
  worker->Terminate();
}

TEST(Task, TerminateWhileBusyStopsAfterTheCurrentMessage) {
  // The first event tells the test that message 1 is being handled; the second holds the handler
  // there until the test lets go.
  TEvent entered, release;
  Log log;
  auto task = Task::Create("Busy", [&](TaskContext& context, TaskMessage& message) {
    log.Add(message.id);
    if (message.id == 1) {
      entered.SetEvent();
      release.WaitFor(INFINITE);
      EXPECT_TRUE(context.TerminateRequested());
    }
  });
  ASSERT_TRUE(task->Start());
  for (int id = 1; id <= 5; ++id) task->Post(id);
  ASSERT_EQ(entered.WaitFor(kLongWait), wrSignaled);
  // The wait runs out after 30 ms, but the request stands: once released, the task ends without
  // another call.
  EXPECT_FALSE(task->Terminate(30));  // still busy
  EXPECT_FALSE(task->Finished());
  release.SetEvent();
  EXPECT_TRUE(task->WaitFor(kLongWait));
  EXPECT_EQ(log.Ids(), std::vector<int>{1});  // the queued rest was dropped
}

TEST(Task, TerminateOfAnIdleTaskEndsAtOnce) {
  auto task = Task::Create("Idle", [](TaskContext&, TaskMessage&) {});
  task->SetTimer(60000, 1);  // a far timer must not hold the loop
  ASSERT_TRUE(task->Start());
  auto start = Clock::now();
  EXPECT_TRUE(task->Terminate());
  // The limit lies far below the timer's 60 seconds, so a loop that slept until the next tick
  // would fail here.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(Task, DroppingTheLastHandleStopsTheTask) {
  std::atomic<bool> cleanedUp{false};
  struct Worker : TaskWorker {
    std::atomic<bool>& cleanedUp;
    explicit Worker(std::atomic<bool>& c) : cleanedUp(c) {}
    void HandleMessage(TaskContext&, TaskMessage&) override {}
    void Cleanup(TaskContext&) override { cleanedUp = true; }
  };
  auto task = Task::Create("Dropped", std::make_shared<Worker>(cleanedUp));
  ASSERT_TRUE(task->Start());
  task.reset();  // joins
  // Can be checked straight after the reset, because dropping the last handle waits for the
  // thread, and Cleanup runs on it.
  EXPECT_TRUE(cleanedUp);
}

TEST(Task, DroppingTheLastHandleOnTheTasksOwnThreadDoesNotDeadlock) {
  TEvent cleanedUp;
  struct Worker : TaskWorker {
    // The worker keeps its own task alive in a cycle, which message 1 breaks.
    std::shared_ptr<Task> self;
    TEvent& cleanedUp;
    explicit Worker(TEvent& c) : cleanedUp(c) {}
    // This may drop the last handle on the task's own thread, and a thread cannot join itself.
    void HandleMessage(TaskContext&, TaskMessage&) override { self.reset(); }
    void Cleanup(TaskContext&) override { cleanedUp.SetEvent(); }
  };
  auto worker = std::make_shared<Worker>(cleanedUp);
  auto task = Task::Create("SelfOwned", worker);
  worker->self = task;
  ASSERT_TRUE(task->Start());
  task->Post(1);
  // Either thread may be the last to let go, depending on whether message 1 has been handled yet;
  // both orders must end with Cleanup.
  task.reset();
  EXPECT_EQ(cleanedUp.WaitFor(kLongWait), wrSignaled);
}

TEST(Task, CallOrderFaults) {
  auto task = Task::Create("Once", [](TaskContext&, TaskMessage&) {});
  auto shared = std::make_shared<CancellationToken>();
  // The token can be replaced only before Start; afterwards the same call raises, as shown below.
  task->SetCancellationToken(shared);
  EXPECT_EQ(task->GetCancellationToken(), shared);
  EXPECT_TRUE(task->WaitFor(0));  // never started: nothing to wait for
  ASSERT_TRUE(task->Start());
  EXPECT_THROW(task->Start(), EThreadError);
  EXPECT_THROW(task->SetCancellationToken(std::make_shared<CancellationToken>()), EThreadError);
  // A thread's stack size is fixed when the thread is created, so a later change is refused.
  EXPECT_THROW(task->SetStackSize(1 << 20), EThreadError);
  // An empty handler or body is refused on creation, on the caller's thread, and not when the task
  // first needs it.
  EXPECT_THROW(Task::Create("NoHandler", Task::MessageHandler()), EThreadError);
  EXPECT_THROW(Task::CreateBody("NoBody", Task::Body()), EThreadError);
}

TEST(Task, SharedTokenCancelsTheBodyAtOnce) {
  auto token = std::make_shared<CancellationToken>();
  TEvent started;
  std::atomic<bool> sawCancel{false};
  auto body = Task::CreateBody("Waiting", [&](TaskContext& context) {
    TEvent never;
    // The first event is never set, so only the token can end the endless wait.
    TEvent* events[] = {&never, &context.GetCancellationToken()->Event()};
    started.SetEvent();
    WaitForAny(events, INFINITE);
    sawCancel = context.GetCancellationToken()->IsSignalled();
  });
  body->SetCancellationToken(token);
  ASSERT_TRUE(body->Start());
  ASSERT_EQ(started.WaitFor(kLongWait), wrSignaled);
  token->Signal();
  EXPECT_TRUE(body->WaitFor(kLongWait));
  EXPECT_TRUE(sawCancel);
}

// The size the thread really got, read from inside it.
std::size_t StackSizeOfTaskThread(Task& task) {
  std::atomic<std::size_t> size{0};
  // Measures a probe with the same name and stack size, so the task passed in need not be started.
  auto probe = Task::CreateBody(task.Name(), [&size](TaskContext&) {
    pthread_attr_t attributes;
    // On failure the size stays 0, which fails the expectations of the callers.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    std::size_t bytes = 0;
    pthread_attr_getstacksize(&attributes, &bytes);
    pthread_attr_destroy(&attributes);
    size = bytes;
  });
  probe->SetStackSize(task.GetStackSize());
  probe->Start();
  // The probe must be finished before size is read, and before this function returns, since the
  // body refers to that local variable.
  probe->WaitFor(kLongWait);
  return size;
}

TEST(Task, StackSizeIsTheThreadsOwn) {
  auto big = Task::Create("Big", [](TaskContext&, TaskMessage&) {});
  // 64u << 20 is 67108864 bytes, that is 64 MiB.
  big->SetStackSize(64u << 20);
  EXPECT_EQ(big->GetStackSize(), 64u << 20);
  EXPECT_GE(StackSizeOfTaskThread(*big), 64u << 20);

  auto tiny = Task::Create("Tiny", [](TaskContext&, TaskMessage&) {});
  tiny->SetStackSize(1);  // raised to the system's minimum, which pthread accepts
  EXPECT_GE(tiny->GetStackSize(), static_cast<std::size_t>(PTHREAD_STACK_MIN));

  auto plain = Task::Create("Plain", [](TaskContext&, TaskMessage&) {});
  // 0 means that no size was chosen; the thread still gets a stack, as the next check shows.
  EXPECT_EQ(plain->GetStackSize(), 0u);
  EXPECT_GT(StackSizeOfTaskThread(*plain), 0u);
}

}  // namespace
}  // namespace quillon
