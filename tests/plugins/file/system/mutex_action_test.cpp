// Mutex/Lock File over lock files and machine-wide names in a sandbox: waiting, stopping, the
// time-outs on a fake clock, the releases (leaving the block, the project's completion on the
// publishing thread, twice at once) and the lock file deleted under a waiter.
#include "plugins/file/system/mutex_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/fake_wait_clock.h"
#include "core/contracts/project_runner_messages.h"
#include "platform/file_mutex.h"
#include "platform/special_folders_sandbox.h"
#include "plugins/file/file_action_fixture.h"
#include "plugins/file/system/exclusive_lock_file.h"

namespace quillon::filetest {
namespace {

// Runs the action in both modes, mmFileLock on a path and mmGlobalMutex on a name, and checks from
// outside who has the lock. Mutex builds the action on the fake clock; HoldElsewhere takes a
// competing lock, at LockPath for a name, and keeps it while the returned object lives. A run
// without child steps lets go by itself. With a child added through Step before Run, the action
// still holds after Run, until it is released or its own project reports completion.
class MutexActionTest : public FileActionTest {
 protected:
  std::shared_ptr<TKWMutexAction> Mutex(TKWMutexMode mode, const std::string& target) {
    auto action = Make<TKWMutexAction>();
    action->Mode = mode;
    (mode == mmFileLock ? action->FileName : action->MutexName) = target;
    // The clock is handed over here, so a test that replaces clock_ afterwards must give the
    // action the new one itself.
    action->SetWaitClock(clock_);
    return action;
  }
  // The lock as another holder takes it.
  std::unique_ptr<TExclusiveLockFile> HoldElsewhere(const std::string& path) {
    std::unique_ptr<TExclusiveLockFile> held;
    int error = 0;
    EXPECT_EQ(TExclusiveLockFile::TryLock(path, true, held, error), TExclusiveLockFile::TTry::Locked);
    return held;
  }
  std::string LockPath(const std::string& name) {
    return TFileMutex::LockFilePath(TKWMutexAction::FullMutexName(name), TLockScope::Machine);
  }
  // Runs the action on a thread of its own, stops it once it waits, and answers its result.
  bool StopWhileWaiting(TKWMutexAction& action) {
    clock_->SetBlocking(true);
    bool result = true;
    std::thread run([&] { result = Run(action); });
    // A failed expectation does not leave the function, so the join below is still reached;
    // destroying a thread that was not joined would end the program.
    EXPECT_TRUE(clock_->WaitForSlices(1));
    action.StopSignalled();
    // The join also orders the thread's write to result before the read below.
    run.join();
    return result;
  }

  SpecialFoldersSandbox sandbox_;
  std::shared_ptr<TFakeWaitClock> clock_ = std::make_shared<TFakeWaitClock>();
};

TEST_F(MutexActionTest, WithoutChildrenItTakesTheLockAndGivesItUpAtOnce) {
  for (TKWMutexMode mode : {mmFileLock, mmGlobalMutex}) {
    auto action = Mutex(mode, mode == mmFileLock ? folder_.Path() + "/build.lock" : "Build");
    EXPECT_TRUE(Run(*action)) << Log();
    EXPECT_FALSE(action->Holding());
    EXPECT_TRUE(HasMessage(TStatusTag::Information, "Mutex action running...")) << Log();
    if (mode == mmFileLock) {
      EXPECT_TRUE(HasMessage(TStatusTag::Information, "Using file : " + folder_.Path() + "/build.lock")) << Log();
    } else {
      EXPECT_TRUE(HasMessage(TStatusTag::Information, "Accessing mutex Global\\Build")) << Log();
      EXPECT_TRUE(HasMessage(TStatusTag::Information, "Mutex acquired...")) << Log();
    }
  }
}

TEST_F(MutexActionTest, HoldsTheLockWhileItsChildrenRunAndGivesItUpWhenTheRunLeaves) {
  const std::string file = folder_.Path() + "/build.lock";
  auto action = Mutex(mmFileLock, file);
  bool heldDuringChild = false;
  auto child = Step("child", action);
  // The child tries for the same file from inside the block; Busy is the answer that proves the
  // action still has it.
  child->OnRun = [&] {
    std::unique_ptr<TExclusiveLockFile> other;
    int error = 0;
    heldDuringChild = TExclusiveLockFile::TryLock(file, true, other, error) == TExclusiveLockFile::TTry::Busy;
  };
  Step("after");
  EXPECT_EQ(Drive(action), (std::vector<std::string>{"Lock File [ " + file + " ]", "child", "after"}));
  EXPECT_TRUE(heldDuringChild);
  EXPECT_FALSE(action->Holding());
  // The returned lock is a temporary and is given up again at the end of the statement.
  EXPECT_TRUE(HoldElsewhere(file));
}

TEST_F(MutexActionTest, AMissingFileWithoutCreateFailsOnTheFirstAttempt) {
  auto action = Mutex(mmFileLock, folder_.Path() + "/missing.lock");
  action->CreateNewFile = false;
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "File not found and \"Create New File\" not enabled.")) << Log();
  // One slice of 50 ms and no more: the missing file ended the wait instead of being retried.
  EXPECT_EQ(clock_->SliceMilliseconds(), std::vector<int64_t>{50});
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/missing.lock"));
}

TEST_F(MutexActionTest, AnUnusedMutexNameWithoutCreateFails) {
  auto action = Mutex(mmGlobalMutex, "Nobody");
  action->CreateNewMutex = false;
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Mutex object not found. Create new mutex option is disabled.")) << Log();
}

TEST_F(MutexActionTest, AMutexNameInUseElsewhereIsFoundWithoutCreate) {
  auto holder = Mutex(mmGlobalMutex, "Shared");
  // Without this child the holder would let go before Run returned, and the name would be unused
  // again.
  Step("child", holder);
  ASSERT_TRUE(Run(*holder));
  ASSERT_TRUE(holder->Holding());
  auto action = Mutex(mmGlobalMutex, "Shared");
  action->CreateNewMutex = false;
  action->EnableTimeout = true;
  action->TimeoutLength = 1;
  EXPECT_FALSE(Run(*action));
  // A time-out, and not the "Mutex object not found" error, is the proof that the name was found
  // and was just not free.
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Timed out after 1 minutes.")) << Log();
  holder->Release();
}

TEST_F(MutexActionTest, AStopWhileWaitingFailsAsTimedOut) {
  for (TKWMutexMode mode : {mmFileLock, mmGlobalMutex}) {
    SCOPED_TRACE(mode);
    const std::string file = folder_.Path() + "/taken.lock";
    auto held = HoldElsewhere(mode == mmFileLock ? file : LockPath("Taken"));
    auto action = Mutex(mode, mode == mmFileLock ? file : "Taken");
    // Each mode gets a fresh clock, because the slice recorded in the first pass could let
    // WaitForSlices(1) return before the second action waits.
    clock_ = std::make_shared<TFakeWaitClock>();
    action->SetWaitClock(clock_);
    EXPECT_FALSE(StopWhileWaiting(*action));
    EXPECT_TRUE(HasMessage(TStatusTag::Error, "Action Timed out.")) << Log();
    EXPECT_FALSE(action->Holding());
    if (mode == mmGlobalMutex) EXPECT_TRUE(HasMessage(TStatusTag::Error, "Stopped.")) << Log();
  }
}

TEST_F(MutexActionTest, ATimeOutEndsTheWaitAfterItsMinutes) {
  const std::string file = folder_.Path() + "/taken.lock";
  auto heldFile = HoldElsewhere(file);
  auto heldName = HoldElsewhere(LockPath("Build"));
  for (TKWMutexMode mode : {mmFileLock, mmGlobalMutex}) {
    SCOPED_TRACE(mode);
    auto action = Mutex(mode, mode == mmFileLock ? file : "Build");
    clock_ = std::make_shared<TFakeWaitClock>();
    action->SetWaitClock(clock_);
    action->EnableTimeout = true;
    action->TimeoutLength = 1;
    EXPECT_FALSE(Run(*action));
    // One minute is 60 fake seconds; the second above it leaves room for the last slice to
    // overrun.
    EXPECT_GE(clock_->Seconds(), 60);
    EXPECT_LE(clock_->Seconds(), 61);
    EXPECT_TRUE(HasMessage(TStatusTag::Error, mode == mmFileLock ? "Action Timed out." : "Timed out after 1 minutes."))
        << Log();
  }
}

TEST_F(MutexActionTest, TheLockIsGivenUpWhenItsOwnProjectCompletesAndNotAnother) {
  auto action = Mutex(mmGlobalMutex, "Build");
  Step("child", action);
  ASSERT_TRUE(Run(*action)) << Log();
  ASSERT_TRUE(action->Holding());
  auto included = std::make_shared<testing::TProjectRoot>();
  ProjectRunnerMessageService()->SendProjectMessage(TProjectCompletedMessage(included, true, true));
  EXPECT_TRUE(action->Holding());
  ProjectRunnerMessageService()->SendProjectMessage(TProjectCompletedMessage(project_, true, false));
  EXPECT_FALSE(action->Holding());
  // Holding() is just the action's own word; taking the lock shows that it is really free.
  EXPECT_TRUE(HoldElsewhere(LockPath("Build")));
}

// Run under ThreadSanitizer: the release on the publishing thread races one on the run's.
TEST_F(MutexActionTest, TwoReleasesAtOnceFreeTheLockOnce) {
  // The order of the two threads can differ from round to round, so the race is tried twenty
  // times.
  for (int round = 0; round < 20; ++round) {
    auto action = Mutex(mmFileLock, folder_.Path() + "/race.lock");
    action->DeleteOnUnlock = true;
    Step("child", action);
    ASSERT_TRUE(Run(*action)) << Log();
    std::thread publisher(
        [&] { ProjectRunnerMessageService()->SendProjectMessage(TProjectCompletedMessage(project_, true, false)); });
    action->Reset();
    action->Release();
    publisher.join();
    EXPECT_FALSE(action->Holding());
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/race.lock"));
  }
}

TEST_F(MutexActionTest, ALockFileDeletedOnReleaseNeverHasTwoHolders) {
  const std::string file = folder_.Path() + "/turns.lock";
  std::atomic<int> holders{0};
  std::atomic<int> most{0};
  std::atomic<int> turns{0};
  auto worker = [&] {
    for (int taken = 0; taken < 200;) {
      std::unique_ptr<TExclusiveLockFile> held;
      int error = 0;
      // A lock not obtained is tried for again without counting a turn, so each worker finishes
      // with exactly 200.
      if (TExclusiveLockFile::TryLock(file, true, held, error) != TExclusiveLockFile::TTry::Locked) continue;
      held->SetDeleteOnUnlock(true);
      const int now = ++holders;
      int seen = most.load();
      // Raises most to now if now is larger. A failed exchange loads the current value into seen,
      // so with now at 2 and most already raised to 2 by another thread, the loop stops by itself.
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      // Counted down while the lock is still held; held lets go at the end of the pass. The other
      // order could count the next holder together with this one and report 2.
      --holders;
      ++taken;
      ++turns;
    }
  };
  std::thread a(worker), b(worker), c(worker);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(turns.load(), 600);
  EXPECT_EQ(most.load(), 1);
}

TEST_F(MutexActionTest, TheDescriptionNamesTheFileOrTheMutex) {
  EXPECT_EQ(Mutex(mmFileLock, "%LockDir%/a.lock")->GetFormattedDescription(), "Lock File [ %LockDir%/a.lock ]");
  EXPECT_EQ(Mutex(mmGlobalMutex, "Build")->GetFormattedDescription(), "Acquire Mutex [ Build ]");
  // With no name to show, the description falls back to a general title.
  EXPECT_EQ(Mutex(mmGlobalMutex, "")->GetFormattedDescription(), "Mutex/Lock File Action");
}

}  // namespace
}  // namespace quillon::filetest
