/*
 * Runs a child program for each Execute call and turns its end into an exit code. Execute picks a
 * plain run without pipes or a redirected one; both go through Launch, which publishes the child
 * under childLock_, and WaitForChild, which decides between exit, cancel and time-out. In a
 * redirected run the pipe readers call HandleLine on their own threads, outputLock_ serializes
 * what they deliver, and TearDown stops them before the pipes go. Terminate and WriteString can
 * come from other threads while Execute waits.
 */
#include "core/process/process.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <system_error>

#include "core/base/event.h"
#include "core/base/exception.h"
#include "core/base/trim.h"
#include "core/ioc/core_ioc.h"
#include "core/process/environment_block.h"
#include "core/process/error_dialog_monitor.h"
#include "core/process/pipe.h"
#include "core/process/pipe_thread.h"
#include "core/process/process_launch.h"
#include "core/utils/encodings.h"
#include "core/utils/os_error.h"
#include "core/utils/string_quote.h"
#include "platform/child_process.h"

namespace quillon {

namespace {

constexpr std::size_t kMaxCachedLines = 7;     // a batch is passed on when it has 8 lines...
constexpr uint32_t kMaxCacheAgeMs = 59;        // ...or when the last one is 60 ms old
constexpr uint32_t kKillWaitMs = 10000;        // for a killed child to be gone

// Monotonic milliseconds cut to 32 bits, so the value wraps after about 49.7 days. HandleLine
// subtracts two readings as unsigned numbers, which stays right across a wrap: 5 - 4294967290
// gives 11.
uint32_t TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace

TKWProcess::TKWProcess() : encoding_(&TEncoding::Oem()) {}

TKWProcess::~TKWProcess() {
  // A child started without waiting is not killed here.
  if (running_.load() && waitForCompletion_) {
    if (auto child = Child()) child->KillTree();
  }
  // An exception leaving a destructor would end the program, so a failed clean-up is swallowed.
  try {
    TearDown();
  } catch (...) {
  }
}

std::string TKWProcess::GetLastErrorMessage() const {
  // Launch leaves the system error number in lastReturn_ when a start fails; that is the case this
  // text describes.
  return std::system_category().message(static_cast<int>(lastReturn_));
}

void TKWProcess::SetExecutable(std::string_view executable) { executable_ = StripQuotes(executable); }

void TKWProcess::SetEncoding(const TEncoding* encoding) {
  if (encoding != nullptr) encoding_ = encoding;
}

void TKWProcess::SetImpersonateUserName(std::string_view name) {
  // Splits at the first backslash only: in "LAB\guest" it is at index 3, so "guest", "@" and "LAB"
  // are joined. A name without one is stored unchanged.
  const std::size_t slash = name.find('\\');
  if (slash == std::string_view::npos) {
    impersonateUserName_ = name;
  } else {
    impersonateUserName_ = std::string(name.substr(slash + 1)) + "@" + std::string(name.substr(0, slash));
  }
}

std::shared_ptr<IKWDialogMonitor> TKWProcess::GetErrorDialogMonitor() const {
  std::lock_guard<std::mutex> lock(childLock_);
  return errorDialogMonitor_;
}

std::shared_ptr<TChildProcess> TKWProcess::Child() const {
  std::lock_guard<std::mutex> lock(childLock_);
  return child_;
}

uint32_t TKWProcess::GetProcessID() const {
  auto child = Child();
  return child != nullptr ? static_cast<uint32_t>(child->Pid()) : 0;
}

uint32_t TKWProcess::Execute() {
  // Cleared first because a run can end in an exception, and an older exit code would then still
  // stand here.
  lastReturn_ = 0;
  timedOut_ = false;
  if (TrimControlAndBlanks(executable_).empty()) throw Exception("IProcess - Executable property not set");
  // Pipes are used only when somebody takes the lines and Execute stays to wait. With
  // waitForCompletion_ off, a callback or output list receives nothing.
  if (waitForCompletion_ && (callBack_ != nullptr || callBackIsSelf_)) {
    lastReturn_ = RedirectedRun();
  } else {
    lastReturn_ = PlainRun();
  }
  return lastReturn_;
}

uint32_t TKWProcess::ExecuteToOutput(TStringList& output) {
  output_ = &output;
  // HandleLine prefers a callback to output_, so one set earlier is dropped, and it stays dropped
  // after this call.
  callBack_ = nullptr;
  callBackIsSelf_ = true;
  // Its destructor also runs on an exception, so output_ does not keep pointing at the caller's
  // list.
  struct TReset {
    TKWProcess* self;
    ~TReset() {
      self->output_ = nullptr;
      self->callBackIsSelf_ = false;
    }
  } reset{this};
  return Execute();
}

void TKWProcess::Launch(TSpawnOptions& options) {
  TLaunchRequest request;
  request.CommandLine = BuildProcessCommandLine(executable_, params_);
  request.Priority = threadPriority_;
  request.ProcessorAffinity = processorAffinity_;
  request.ImpersonateUser = impersonateUser_;
  // The current folder is stored in startDir_, so later runs start there too, even if the runner
  // has moved since.
  if (startDir_.empty()) {
    std::error_code error;
    startDir_ = std::filesystem::current_path(error).string();
  }
  request.StartDir = startDir_;
  if (environmentVariables_.Count() > 0) {
    // The member owns the block because the request carries only a bare pointer, which must stay
    // valid through StartChild.
    environmentBlock_ = TEnvironmentBlockFactory::Create(environmentVariables_);
    request.Environment = environmentBlock_.get();
  }
  // Reset before the start, or a kill in an earlier run would turn this run's exit code into 1001.
  killed_ = false;
  // A program the action waits for ends with the runner; one it leaves running does not.
  options.EndWithParent = waitForCompletion_;
  TChildProcess::TSpawnResult started = StartChild(request, options);
  if (started.Failure == TSpawnFailure::sfAffinity) {
    throw Exception("Failed to set process affinity mask : " + std::system_category().message(started.Error));
  }
  if (started.Failure != TSpawnFailure::sfNone) {
    // Stored before the throw, since the exception skips Execute's own assignment.
    lastReturn_ = static_cast<uint32_t>(started.Error);
    throw Exception("Failed to execute program. Error : " + SystemMessage(started.Error, executable_));
  }
  std::shared_ptr<TChildProcess> child = std::move(started.Child);

  std::shared_ptr<IKWDialogMonitor> monitor;
  if (useDialogMonitor_) monitor = CreateDialogMonitor(static_cast<uint32_t>(child->Pid()));
  {
    // Child and monitor are replaced together; a null monitor also clears the one from an earlier
    // run.
    std::lock_guard<std::mutex> lock(childLock_);
    child_ = std::move(child);
    errorDialogMonitor_ = std::move(monitor);
  }
  // Set after child_, so a Terminate that sees running_ finds the new child.
  running_ = true;
}

uint32_t TKWProcess::PlainRun() {
  TSpawnOptions options;
  options.StdIn = kChildStreamNull;
  options.StdOut = hideWindow_ ? kChildStreamNull : kChildStreamInherit;
  options.StdErr = options.StdOut;
  Launch(options);
  const uint32_t result = WaitForChild();
  if (waitForCompletion_) running_ = false;
  return result;
}

uint32_t TKWProcess::RedirectedRun() {
  const std::string inputFile = TrimControlAndBlanks(inputFile_);
  if (!inputFile.empty()) {
    std::error_code error;
    if (!std::filesystem::exists(inputFile, error)) throw Exception("IProcess - InputFile not found!");
  }
  TSpawnOptions options;
  // Pipes and threads exist before the child does, so a failure anywhere up to the start goes
  // through TearDown, which skips what was not yet made.
  try {
    if (!inputFile.empty()) {
      inputFileHandle_ = open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
      if (inputFileHandle_ < 0) RaiseLastOSError(inputFile);
      options.StdIn = inputFileHandle_;
    } else {
      stdInPipe_ = TKWPipe::Create();
      options.StdIn = stdInPipe_->ReadHandle();
      if (redirectStdIn_) {
        // WriteString may look at pipeWriter_ from another thread. It refuses text until Launch
        // has set running_.
        std::lock_guard<std::mutex> lock(writerLock_);
        pipeWriter_ = std::make_unique<TKWPipeWriter>(stdInPipe_.get());
      } else {
        stdInPipe_->CloseWrite();  // the child sees the end of its input at once
      }
    }
    if (redirectStdOut_) {
      stdOutPipe_ = TKWPipe::Create();
      options.StdOut = stdOutPipe_->WriteHandle();
      // The lambda holds a bare this, so the reader must be gone before the object is. It decodes
      // with its own copy of the encoding; a SetEncoding during the run reaches only WriteString.
      stdOutReader_ = std::make_unique<TKWPipeReader>(stdOutPipe_.get(), *encoding_,
                                                      [this](std::string line) { HandleLine(kStdOut, std::move(line)); });
    }
    if (redirectStdErr_) {
      stdErrPipe_ = TKWPipe::Create();
      options.StdErr = stdErrPipe_->WriteHandle();
      stdErrReader_ = std::make_unique<TKWPipeReader>(stdErrPipe_.get(), *encoding_,
                                                      [this](std::string line) { HandleLine(kStdErr, std::move(line)); });
    }
    Launch(options);
  } catch (...) {
    // A second failure during clean-up is dropped so that the caller gets the first one.
    try {
      TearDown();
    } catch (...) {
    }
    throw;
  }
  // The child holds its own copies now; the readers see the end of the data when it ends.
  if (stdOutPipe_) stdOutPipe_->CloseWrite();
  if (stdErrPipe_) stdErrPipe_->CloseWrite();
  // With the runner's read end closed, writing fails once the child closes its input, instead of
  // filling a pipe that nobody reads.
  if (stdInPipe_) stdInPipe_->CloseRead();
  if (inputFileHandle_ >= 0) {
    close(inputFileHandle_);
    inputFileHandle_ = -1;
  }
  uint32_t result = 0;
  try {
    result = WaitForChild();
  } catch (...) {
    TearDown();
    throw;
  }
  TearDown();
  return result;
}

uint32_t TKWProcess::WaitForChild() {
  // This local reference keeps the child and its Exited event alive for the whole wait.
  std::shared_ptr<TChildProcess> child = Child();
  if (!waitForCompletion_) return kProcessStillActive;
  TEvent* events[2] = {&child->Exited(), terminateEvent_};
  // Without a cancel event the second slot is null, and the count keeps it out of the wait.
  const std::size_t count = terminateEvent_ != nullptr ? 2 : 1;
  std::size_t index = 0;
  const TWaitResult result = WaitForAny(std::span<TEvent* const>(events, count), timeout_ == 0 ? INFINITE : timeout_, &index);
  auto exitCode = [&]() -> uint32_t {
    // Tested first: after Terminate this thread wakes as if the child had ended by itself, and has
    // to report 1001 instead of the child's own code.
    if (killed_.load()) {
      terminateReturnCode_ = static_cast<int32_t>(kProcessKilledExitCode);
      return kProcessKilledExitCode;
    }
    auto monitor = GetErrorDialogMonitor();
    if (monitor != nullptr && monitor->GetDialogState() == TKWDialogState::dsDialogKilled) return kDialogKilledExitCode;
    return static_cast<uint32_t>(child->ExitCode());
  };
  if (result == wrSignaled && index == 0) return exitCode();
  if (result == wrSignaled) return Kill();
  if (result == wrTimeout) {
    // Stays true even if the child ends just after the limit; HasExited then prefers its real exit
    // code to a kill. With terminateOnTimeout_ off, the child is left running and 259 is returned.
    timedOut_ = true;
    if (child->HasExited()) return exitCode();
    if (terminateOnTimeout_) return Kill();
    return kProcessStillActive;
  }
  throw Exception("IProcess : Unexpected event wait result " + std::to_string(static_cast<int>(result)));
}

uint32_t TKWProcess::Kill() {
  killed_ = true;
  if (auto child = Child()) {
    child->KillTree();
    // Gives the child time to go before TearDown drains its pipes. The wait is bounded: after 10
    // seconds 1001 is returned all the same.
    child->Exited().WaitFor(kKillWaitMs);
  }
  terminateReturnCode_ = static_cast<int32_t>(kProcessKilledExitCode);
  return kProcessKilledExitCode;
}

void TKWProcess::Terminate() {
  if (!running_.load() || !waitForCompletion_) return;
  // The waiting thread sees the end and reports the kill; nothing else is touched here.
  killed_ = true;
  // killed_ is already set here; in the other order the waiting thread could wake and report the
  // child's own code.
  if (auto child = Child()) child->KillTree();
}

bool TKWProcess::WriteString(std::string_view text) {
  // TearDown destroys the writer under the same lock, so it cannot vanish between the test and the
  // Write.
  std::lock_guard<std::mutex> lock(writerLock_);
  if (pipeWriter_ == nullptr || !running_.load()) return false;
  pipeWriter_->Write(encoding_->Encode(text));
  return true;
}

bool TKWProcess::WriteLn(std::string_view text) {
  std::string line(text);
  // A lone LF, unlike the CR LF that joins lines handed to the callback.
  line += '\n';
  return WriteString(line);
}

void TKWProcess::HandleLine(TStream stream, std::string line) {
  std::lock_guard<std::mutex> lock(outputLock_);
  if (callBack_ != nullptr) {
    TStreamCache& cache = caches_[stream];
    cache.lines.push_back(std::move(line));
    // The age counts from the last hand-over and is checked only when a line arrives. With 3 lines
    // cached and 60 ms gone, 60 > 59 sends them; within 59 ms the eighth line does, as 8 > 7.
    if (cache.lines.size() > kMaxCachedLines || TickCount() - cache.lastHandOver > kMaxCacheAgeMs) PassOnCache(stream);
  } else if (output_ != nullptr) {
    output_->Add(std::move(line));
  }
}

void TKWProcess::PassOnCache(TStream stream) {
  TStreamCache& cache = caches_[stream];
  if (cache.lines.empty() || callBack_ == nullptr) return;
  std::string text;
  for (std::size_t i = 0; i < cache.lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += cache.lines[i];
  }
  cache.lines.clear();
  cache.lastHandOver = TickCount();
  // Both callers hold outputLock_, so the callback gets one call at a time across the two streams,
  // and a slow one holds up the other stream as well.
  if (stream == kStdOut) {
    callBack_->OnStdOutData(*this, text);
  } else {
    callBack_->OnStdErrData(*this, text);
  }
}

void TKWProcess::TearDown() {
  // Makes WriteString and Terminate turn away before anything is dismantled.
  running_ = false;
  const TStream streams[2] = {kStdOut, kStdErr};
  std::unique_ptr<TKWPipeReader>* readers[2] = {&stdOutReader_, &stdErrReader_};
  for (int i = 0; i < 2; ++i) {
    if (*readers[i] == nullptr) continue;
    (*readers[i])->ShutDown();
    {
      // Taken only after ShutDown, because the reader's last lines still pass through HandleLine,
      // which needs this lock; holding it across ShutDown could deadlock. The rest of the batch
      // goes out here, since no further line will push it out.
      std::lock_guard<std::mutex> lock(outputLock_);
      PassOnCache(streams[i]);
    }
    readers[i]->reset();
  }
  {
    std::lock_guard<std::mutex> lock(writerLock_);
    if (pipeWriter_ != nullptr) {
      pipeWriter_->ShutDown();
      pipeWriter_.reset();
    }
  }
  // The pipes go after the readers and the writer, which hold bare pointers to them.
  stdOutPipe_.reset();
  stdErrPipe_.reset();
  stdInPipe_.reset();
  if (inputFileHandle_ >= 0) {
    close(inputFileHandle_);
    inputFileHandle_ = -1;
  }
}

std::shared_ptr<IProcess> TProcess::NewProcess() { return TCoreIoC::Resolve<IProcess>(); }

namespace process_impl {

void RegisterTypes() { TCoreIoCRegister::RegisterType<IProcess, TKWProcess>(false); }

}  // namespace process_impl

}  // namespace quillon
