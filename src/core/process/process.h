// The engine's child process: starts one program with posix_spawn (never through a shell),
// feeds and reads its standard streams on pipe threads, waits with a time-out and a cancel
// event, and kills its process group when asked or when time runs out.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/process/process_interfaces.h"

namespace quillon {

// Declarations are enough here because the constructor and destructor are defined in process.cpp,
// where the pipe types are complete. Moving either into this header would break the unique_ptr
// members.
class IEnvironmentBlock;
class TChildProcess;
class TKWPipe;
class TKWPipeReader;
class TKWPipeWriter;
struct TSpawnOptions;

// Holds the settings of a run, its live pipes and threads, and its results. The settings are plain
// fields without a lock, so they should be in place before Execute and left alone while it runs.
// What other threads touch during a run is either atomic or guarded by one of the three mutexes.
// The object can be run again: settings stay, and Launch replaces the child.
class TKWProcess final : public IProcess, public std::enable_shared_from_this<TKWProcess> {
 public:
  TKWProcess();
  ~TKWProcess() override;

  std::string GetExecutable() const override { return executable_; }
  uint32_t GetLastReturn() const override { return lastReturn_; }
  std::string GetLastErrorMessage() const override;
  void SetExecutable(std::string_view executable) override;
  std::string GetStartDir() const override { return startDir_; }
  void SetStartDir(std::string_view folder) override { startDir_ = folder; }
  std::string GetParams() const override { return params_; }
  void SetParams(std::string_view params) override { params_ = params; }
  bool GetRedirectStdOut() const override { return redirectStdOut_; }
  void SetRedirectStdOut(bool value) override { redirectStdOut_ = value; }
  bool GetRedirectStdIn() const override { return redirectStdIn_; }
  void SetRedirectStdIn(bool value) override { redirectStdIn_ = value; }
  bool GetRedirectStdErr() const override { return redirectStdErr_; }
  void SetRedirectStdErr(bool value) override { redirectStdErr_ = value; }
  // The weak pointer adds nothing to the count; the answer is 0 when no shared_ptr owns the
  // object.
  long GetRefCount() const override { return weak_from_this().use_count(); }
  bool GetHideWindow() const override { return hideWindow_; }
  void SetHideWindow(bool value) override { hideWindow_ = value; }
  uint32_t GetTimeout() const override { return timeout_; }
  void SetTimeout(uint32_t milliseconds) override { timeout_ = milliseconds; }
  int32_t GetTerminateReturnCode() const override { return terminateReturnCode_; }
  void SetTerminateReturnCode(int32_t code) override { terminateReturnCode_ = code; }
  bool GetTimedOut() const override { return timedOut_; }
  bool GetWaitForCompletion() const override { return waitForCompletion_; }
  void SetWaitForCompletion(bool value) override { waitForCompletion_ = value; }
  bool GetTerminateOnTimeout() const override { return terminateOnTimeout_; }
  void SetTerminateOnTimeout(bool value) override { terminateOnTimeout_ = value; }
  std::shared_ptr<IStdIOCallback> GetCallBack() const override { return callBack_; }
  void SetCallBack(std::shared_ptr<IStdIOCallback> callBack) override { callBack_ = std::move(callBack); }
  // The event is not owned and has to outlive the wait in Execute.
  void SetTerminateEvent(TEvent* event) override { terminateEvent_ = event; }
  TEvent* GetTerminateEvent() const override { return terminateEvent_; }
  void Reserved() override {}
  uint32_t Execute() override;
  uint32_t ExecuteToOutput(TStringList& output) override;
  bool WriteString(std::string_view text) override;
  bool WriteLn(std::string_view text) override;
  void Terminate() override;
  std::string GetInputFile() const override { return inputFile_; }
  void SetInputFile(std::string_view fileName) override { inputFile_ = fileName; }
  uint32_t GetProcessID() const override;
  const TEncoding& GetEncoding() const override { return *encoding_; }
  void SetEncoding(const TEncoding* encoding) override;
  TKWExecuteThreadPriority GetThreadPriority() const override { return threadPriority_; }
  void SetThreadPriority(TKWExecuteThreadPriority priority) override { threadPriority_ = priority; }
  uint32_t GetProcessorAffinity() const override { return processorAffinity_; }
  void SetProcessorAffinity(uint32_t mask) override { processorAffinity_ = mask; }
  // Hands out the list itself, not a copy. It is read at each Launch, so a change counts from the
  // next start.
  TStringList& GetEnvironmentVariables() override { return environmentVariables_; }
  bool GetImpersonateUser() const override { return impersonateUser_; }
  std::string GetImpersonateUserName() const override { return impersonateUserName_; }
  std::string GetImpersonateUserPassword() const override { return impersonateUserPassword_; }
  bool GetImpersonateUserNetCredsOnly() const override { return impersonateUserNetCredsOnly_; }
  void SetImpersonateUser(bool value) override { impersonateUser_ = value; }
  void SetImpersonateUserName(std::string_view name) override;
  void SetImpersonateUserPassword(std::string_view password) override { impersonateUserPassword_ = password; }
  void SetImpersonateUserNetCredsOnly(bool value) override { impersonateUserNetCredsOnly_ = value; }
  bool GetUseDialogMonitor() const override { return useDialogMonitor_; }
  void SetUseDialogMonitor(bool value) override { useDialogMonitor_ = value; }
  std::shared_ptr<IKWDialogMonitor> GetErrorDialogMonitor() const override;

 private:
  // The values index caches_, so they have to stay 0 and 1 to fit its two slots.
  enum TStream { kStdOut, kStdErr };
  // One stream's lines waiting to be joined into a batch. Separate caches keep output and error
  // text from being mixed in one callback.
  struct TStreamCache {
    std::vector<std::string> lines;
    uint32_t lastHandOver = 0;  // tick count
  };

  // Runs without pipes or reader threads; returns 259 at once when the child is not waited for.
  uint32_t PlainRun();
  // Returns only after TearDown, so the last lines have been delivered by the time Execute
  // answers.
  uint32_t RedirectedRun();
  // Starts the child with the streams set in options; raises the start failures.
  void Launch(TSpawnOptions& options);
  // Blocks until exit, cancel or time-out and picks the code to report; a wait result other than
  // these raises an exception.
  uint32_t WaitForChild();
  // For the waiting thread, which must return a code; Terminate kills without waiting.
  uint32_t Kill();
  // Stops the threads and closes the pipes. Can be repeated, since it skips what is already gone;
  // the destructor relies on this after a finished run.
  void TearDown();
  // Called on a reader's thread, so it takes outputLock_ itself.
  void HandleLine(TStream stream, std::string line);
  void PassOnCache(TStream stream);  // with outputLock_ held
  // Copies the pointer under childLock_, so callers use the child without holding the lock. Null
  // before the first start.
  std::shared_ptr<TChildProcess> Child() const;

  std::string executable_;
  TStringList environmentVariables_;
  std::shared_ptr<IEnvironmentBlock> environmentBlock_;
  // The exit code of the last run, or the system error number when the program could not be
  // started.
  uint32_t lastReturn_ = 0;
  // When empty, Launch fills it with the current folder, and GetStartDir then answers that.
  std::string startDir_;
  std::string params_;
  // In a plain run this chooses between discarding the child's output and letting it inherit the
  // runner's streams.
  bool hideWindow_ = true;
  bool redirectStdErr_ = true;
  bool redirectStdIn_ = false;
  bool redirectStdOut_ = true;
  std::unique_ptr<TKWPipe> stdOutPipe_;
  std::unique_ptr<TKWPipe> stdErrPipe_;
  std::unique_ptr<TKWPipe> stdInPipe_;
  // The readers use the pipes above through bare pointers and must be destroyed before them.
  std::unique_ptr<TKWPipeReader> stdOutReader_;
  std::unique_ptr<TKWPipeReader> stdErrReader_;
  std::unique_ptr<TKWPipeWriter> pipeWriter_;  // guarded by writerLock_
  // Open only from the set-up of a redirected run until the child has its copy; -1 means none,
  // which keeps it from being closed twice.
  int inputFileHandle_ = -1;
  // The caller's list, set only for the length of ExecuteToOutput.
  TStringList* output_ = nullptr;
  // True from a successful Launch until the run ends. After a start without waiting it stays true.
  std::atomic<bool> running_{false};
  std::shared_ptr<IStdIOCallback> callBack_;
  // In milliseconds; 0 waits without limit.
  uint32_t timeout_ = 0;
  bool waitForCompletion_ = true;
  bool terminateOnTimeout_ = true;
  // Holds 999 or the value set by the caller until a kill overwrites it with 1001.
  int32_t terminateReturnCode_ = 999;
  bool timedOut_ = false;
  // Set by ExecuteToOutput so that Execute takes the redirected path although callBack_ is null.
  bool callBackIsSelf_ = false;
  TEvent* terminateEvent_ = nullptr;
  TStreamCache caches_[2];  // guarded by outputLock_
  std::string inputFile_;
  // One bit per processor; 0 leaves the child's affinity alone.
  uint32_t processorAffinity_ = 0;
  TKWExecuteThreadPriority threadPriority_ = TKWExecuteThreadPriority::tpNormal;
  bool impersonateUser_ = false;
  std::string impersonateUserName_;
  std::string impersonateUserPassword_;
  bool impersonateUserNetCredsOnly_ = false;
  bool useDialogMonitor_ = false;
  std::shared_ptr<IKWDialogMonitor> errorDialogMonitor_;  // guarded by childLock_
  // Shared by both readers and TearDown; also held while lines are added to output_ and while the
  // callback runs.
  std::mutex outputLock_;
  // Not owned, and not null: it starts as the OEM encoding and SetEncoding ignores nullptr.
  const TEncoding* encoding_;

  mutable std::mutex childLock_;
  // Kept after the run, so GetProcessID still answers the last child's id.
  std::shared_ptr<TChildProcess> child_;  // guarded by childLock_
  // Tells a kill from a normal end once the child has exited; set before the tree is killed.
  std::atomic<bool> killed_{false};
  // Keeps the writer alive during a WriteString that meets TearDown.
  std::mutex writerLock_;
};

class TProcess {
 public:
  // A new child-process object from the service container.
  static std::shared_ptr<IProcess> NewProcess();
};

namespace process_impl {
// Registers TKWProcess as the transient implementation of IProcess.
void RegisterTypes();
}  // namespace process_impl

}  // namespace quillon
