/*
 * Runs a container's children while holding a file lock or a machine-wide named lock. Execute
 * clears what the last run left, Acquire waits in AcquireFile or AcquireMutex, and Hold publishes
 * the result in the atomic held_, which then owns it as a raw pointer. Acquire next subscribes the
 * notifier, so that the end of the project run can call Release from another thread. Release takes
 * the pointer back by exchange, and the files close as it returns.
 */
#include "plugins/file/system/mutex_action.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/wait_clock.h"
#include "platform/file_mutex.h"
#include "plugins/file/system/exclusive_lock_file.h"
#include "plugins/file/system/mutex_notifier.h"

namespace quillon {

// What a holding action keeps open: the lock, and for a named lock the mark that this process
// uses the name.
struct TMutexHold {
  std::unique_ptr<TExclusiveLockFile> Lock;
  std::unique_ptr<TNamedLockPresence> Presence;
};

namespace {

std::string SystemText(int error) { return std::system_category().message(error); }

// Why a lock file could not be opened: its folder is missing, or the system's text.
std::string OpenFailure(const std::string& path, int error) {
  if (error != ENOENT) return SystemText(error);
  const auto slash = path.find_last_of('/');
  // A slash at 0 still yields one character: "/job.lock" names "/", "locks/job.lock" names
  // "locks", and a bare file name means the current folder, ".".
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
  return "the folder " + folder + " does not exist";
}

// The lock file and the presence file of a machine-wide name, in the machine's lock folder.
std::string NamedLockPath(const std::string& fullName) {
  return TFileMutex::LockFilePath(fullName, TLockScope::Machine);
}
std::string PresencePath(const std::string& fullName) {
  return TFileMutex::LockFilePath(fullName + "\n(in use)", TLockScope::Machine);
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWMutexAction) {
  ActionSummary(c, "Takes a lock, a lock file or a named mutex, holds it while its children run and releases it "
                   "when they end (at once when it has none), so that runs and programs do not work on the same "
                   "thing at once. It waits for a lock another holds; TimeoutLength is in minutes and counts only "
                   "with EnableTimeout.");
  using T = TKWMutexAction;
  // Mode decides which of the others count: FileName, CreateNewFile and DeleteOnUnlock for a file
  // lock, MutexName and CreateNewMutex for a named one. The two time-out properties serve both.
  c.Property("Mode", &T::Mode);
  c.Property("FileName", &T::FileName);
  c.Property("MutexName", &T::MutexName);
  c.Property("CreateNewFile", &T::CreateNewFile);
  c.Property("DeleteOnUnlock", &T::DeleteOnUnlock);
  c.Property("CreateNewMutex", &T::CreateNewMutex);
  c.Property("TimeoutLength", &T::TimeoutLength);
  c.Property("EnableTimeout", &T::EnableTimeout);
}

TKWMutexAction::TKWMutexAction() : clock_(SystemWaitClock()), notifier_(std::make_shared<TMutexNotifier>(*this)) {
  SetCanTerminate(true);
}

TKWMutexAction::~TKWMutexAction() {
  // Release comes first; Detach then waits on the notifier's lock for a Dispatch still using this
  // object and clears its pointer, so a message delivered later finds no action.
  Release();
  notifier_->Detach();
}

void TKWMutexAction::SetWaitClock(std::shared_ptr<IWaitClock> clock) { clock_ = clock ? clock : SystemWaitClock(); }

std::string TKWMutexAction::GetFormattedDescription() {
  if (Mode == mmFileLock && !FileName.empty()) return "Lock File [ " + FileName + " ]";
  if (Mode == mmGlobalMutex && !MutexName.empty()) return "Acquire Mutex [ " + MutexName + " ]";
  return TKWAction::GetFormattedDescription();
}

int64_t TKWMutexAction::ElapsedMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_->Now() - started_).count();
}

bool TKWMutexAction::GetTimedOut() {
  // Widened before multiplying, as 32 bits would overflow from 71583 minutes on. The limit itself
  // is not yet late: with 2 minutes, 120000 ms is still in time and 120001 is not.
  return EnableTimeout && ElapsedMilliseconds() > int64_t(TimeoutLength) * 60000;
}

void TKWMutexAction::StopSignalled() {
  stopRequested_ = true;
  TKWAction::StopSignalled();
}

bool TKWMutexAction::StopRequested() const { return stopRequested_.load() || GetTerminated() || GetStopSignalled(); }

void TKWMutexAction::Pause(int64_t milliseconds) {
  if (StopRequested()) return;
  clock_->WaitFor(wake_, std::chrono::milliseconds(std::max<int64_t>(milliseconds, 0)));
}

bool TKWMutexAction::Execute() {
  // A request that came before this run belongs to an earlier one.
  wake_.ResetEvent();
  stopRequested_ = false;
  started_ = clock_->Now();
  SendMessage("Mutex action running...", TStatusTag::Information);
  // Hold overwrites held_ without freeing what was there, so going on would leak the earlier lock
  // and keep it taken.
  if (Holding()) throw EFailAction("An internal error has occurred. This action is already holding the mutex value.");
  Acquire();
  if (!GetFirstExcutableChildAction()) Release();
  return true;
}

void TKWMutexAction::Acquire() {
  if (Mode == mmFileLock) {
    std::string path;
    if (!TryExpandExpression("File Path", FileName, path, true)) throw EFailAction("Failed to expand file path.");
    SendMessage("Using file : " + ShownPath(*this, FileName, path), TStatusTag::Information);
    AcquireFile(path);
  } else {
    AcquireMutex();
  }
  if (!Holding()) throw EFailAction("Action Timed out.");
  // Set before subscribing, because Dispatch compares a completed project with this one and
  // ignores the rest.
  notifier_->SetProject(GetProject());
  notifier_->RegisterForNotify();
}

void TKWMutexAction::Hold(std::unique_ptr<TMutexHold> hold) { held_.store(hold.release()); }

void TKWMutexAction::AcquireFile(const std::string& path) {
  bool warned = false;
  while (!Holding() && !GetTimedOut()) {
    if (StopRequested()) break;
    // The pause comes before every attempt, the first included, and a stop that arrives during it
    // prevents the attempt. The time-out is tested only at the top of the loop: with 1 minute, a
    // round begun at 59990 ms still tries at about 60040.
    Pause(kRetryMilliseconds);
    if (StopRequested()) break;
    auto hold = std::make_unique<TMutexHold>();
    int error = 0;
    const auto result = TExclusiveLockFile::TryLock(path, CreateNewFile, hold->Lock, error);
    if (result == TExclusiveLockFile::TTry::Locked) {
      // Must precede Hold: once the pointer is published, a Release elsewhere may free the object.
      hold->Lock->SetDeleteOnUnlock(DeleteOnUnlock);
      Hold(std::move(hold));
    } else if (result == TExclusiveLockFile::TTry::Missing) {
      throw EFailAction("File not found and \"Create New File\" not enabled.");
    } else if (result == TExclusiveLockFile::TTry::Folder) {
      throw EFailAction("The lock file path names a folder, not a file: " + ShownPath(*this, FileName, path));
    } else if (result == TExclusiveLockFile::TTry::Failed && !warned) {
      // Said once, so a wait that may last until someone makes the folder is never silent.
      const std::string shown = ShownPath(*this, FileName, path);
      SendMessage("Cannot open lock file " + shown + " : " + OpenFailure(shown, error) +
                      ". Trying again until it opens or the action is stopped.",
                  TStatusTag::Warning);
      warned = true;
    }
    // A file taken, or one that cannot be opened now, is tried again.
  }
}

void TKWMutexAction::AcquireMutex() {
  std::string name;
  if (!TryExpandExpression("Mutex Name", MutexName, name, true)) throw EFailAction("Failed to expand mutex name.");
  const std::string fullName = FullMutexName(name);
  SendMessage("Accessing mutex " + FullMutexName(ShownText(*this, MutexName, name)), TStatusTag::Information);
  int error = 0;
  // One hold serves all attempts, so the presence mark stays while this action waits; being local,
  // it is dropped on a throw or a stop.
  auto hold = std::make_unique<TMutexHold>();
  hold->Presence = TNamedLockPresence::Open(PresencePath(fullName), error);
  if (!hold->Presence) throw EFailAction("Failed to open mutex object : " + SystemText(error));
  // Asked before Join, so that the answer does not count the mark this action is about to make.
  if (!CreateNewMutex && !hold->Presence->InUse()) {
    throw EFailAction("Mutex object not found. Create new mutex option is disabled.");
  }
  hold->Presence->Join();
  SendMessage("Acquiring mutex lock...", TStatusTag::Information);
  const int64_t limit = int64_t(TimeoutLength) * 60000;
  const std::string lockPath = NamedLockPath(fullName);
  for (;;) {
    const auto result = TExclusiveLockFile::TryLockShared(lockPath, hold->Lock, error);
    if (result == TExclusiveLockFile::TTry::Locked) {
      SendMessage("Mutex acquired...", TStatusTag::Information);
      Hold(std::move(hold));
      return;
    }
    // Here a failure to open ends the wait, where AcquireFile warns and tries on.
    if (result == TExclusiveLockFile::TTry::Failed) {
      throw EFailAction("Failed to create new mutex object : " + SystemText(error));
    }
    if (StopRequested()) {
      SendMessage("Stopped.", TStatusTag::Error);
      return;
    }
    int64_t pause = kRetryMilliseconds;
    if (EnableTimeout) {
      // The last pause is cut to the time left: with 1 minute, at 59980 ms it is 20 ms, not 50,
      // and one more attempt follows before the time-out. A limit of 0 still allows the first
      // attempt.
      const int64_t left = limit - ElapsedMilliseconds();
      if (left <= 0) throw EFailAction("Timed out after " + std::to_string(TimeoutLength) + " minutes.");
      pause = std::min(pause, left);
    }
    Pause(pause);
  }
}

void TKWMutexAction::Release() {
  std::unique_ptr<TMutexHold> hold(held_.exchange(nullptr));
  if (!hold) return;
  // When Dispatch calls Release, it holds the notifier's mutex, which is not recursive. Nothing
  // called from here may take that mutex again, as SetProject and Detach do.
  notifier_->UnregisterForNotify();
  // Closing the files frees the lock (and removes the lock file when asked).
}

void TKWMutexAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  TKWAction::GetNextActionSource(state, answer);
  // The base class has filled in the answer by now; any answer but these two leaves the lock held.
  if (answer == naDelegateToParent || answer == naParentNextSibling) Release();
}

}  // namespace quillon
