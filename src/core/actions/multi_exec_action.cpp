/*
 * Sets up an external process from the action's stored options and later judges how that process
 * ended. Execute notes the start tick, NewActionProcess turns what is left of the time limit into
 * the process's own time-out, and CheckProcessCleanExit reads the finished process and raises the
 * time-out flag. They belong in that order within one run, since the first resets the state the
 * other two rely on. Failures while setting up are raised as exceptions, while a bad ending is
 * returned as false with a message.
 */
#include "core/actions/multi_exec_action.h"

#include <algorithm>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/process/error_dialog_monitor.h"
#include "core/utils/system_utils.h"
#include "core/utils/windows_utils.h"

namespace quillon {

namespace {

constexpr uint32_t kMillisecondsPerMinute = 60000;

}  // namespace

// Each Default given here equals the initialiser of the matching field in the header. Change both
// together, or a new action starts with a value other than its declared default.
QUILLON_IMPLEMENT_CLASS(TKWMultiExecAction) {
  c.Property("EnableTimeout", &TKWMultiExecAction::GetEnableTimeout, &TKWMultiExecAction::SetEnableTimeout)
      .Default(false);
  c.Property("TimeoutLength", &TKWMultiExecAction::GetTimeoutLength, &TKWMultiExecAction::SetTimeoutLength)
      .Default(2);
  c.Property("TerminateOnTimeout", &TKWMultiExecAction::GetTerminateOnTimeout,
             &TKWMultiExecAction::SetTerminateOnTimeout)
      .Default(false);
  c.Property("ProcessPriority", &TKWMultiExecAction::GetProcessPriority, &TKWMultiExecAction::SetProcessPriority)
      .Default(TKWExecuteThreadPriority::tpNormal);
  c.Property("ProcessorAffinity", &TKWMultiExecAction::GetProcessorAffinity,
             &TKWMultiExecAction::SetProcessorAffinity)
      .Default(0);
  c.Property("ImpersonateUser", &TKWMultiExecAction::GetImpersonateUser, &TKWMultiExecAction::SetImpersonateUser)
      .Default(false);
  // The password is a secret: project files hold it enciphered.
  c.Property("ImpersonateToken", &TKWAction::GetImpersonateUserPassword, &TKWAction::SetImpersonateUserPassword)
      .SerializeEncrypted();
  c.Property("ImpersonateUserName", &TKWMultiExecAction::GetImpersonateUserName,
             &TKWMultiExecAction::SetImpersonateUserName);
  c.Property("ImpersonateUseNetCredOnly", &TKWMultiExecAction::GetImpersonateUseNetCredOnly,
             &TKWMultiExecAction::SetImpersonateUseNetCredOnly)
      .Default(false);
  c.Property("ExpandImpersonationToken", &TKWMultiExecAction::GetExpandImpersonationToken,
             &TKWMultiExecAction::SetExpandImpersonationToken)
      .Default(false);
  c.Property("UseErrorDialogMonitor", &TKWMultiExecAction::GetUseErrorDialogMonitor,
             &TKWMultiExecAction::SetUseErrorDialogMonitor)
      .Default(false);
}

// CurrentTick calls through this pointer without a check, so it must hold a function from
// construction on, and SetTickSource must not be given null.
TKWMultiExecAction::TKWMultiExecAction() : tickSource_(&TWindowsUtils::TickCount) {}

// loading_ starts out true and is cleared only here, so an affinity mask set before this call is
// kept unfiltered. Loaded does not filter it afterwards either.
void TKWMultiExecAction::Loaded() {
  TKWAction::Loaded();
  loading_ = false;
}

// Starts no process. A derived action that skipped this call would measure its limit from tick 0
// or from the previous run, and could still show that run's time-out.
bool TKWMultiExecAction::Execute() {
  startTick_ = CurrentTick();
  timedOut_ = false;
  return true;
}

void TKWMultiExecAction::SetProcessorAffinity(uint32_t mask) {
  // With a system mask of 0x0F, a request for 0xFF is stored as 0x0F, and one for 0xF0 as 0, the
  // same as the default. Filtering while loading would lose bits for good when a project from a
  // machine with more processors is opened and saved on a smaller one.
  processorAffinity_ = loading_ ? mask : mask & static_cast<uint32_t>(TSystemUtils::GetSystemProcessorAffinity());
}

void TKWMultiExecAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  static const char* const kHelp[] = {
      "EnableTimeout=Enables a timeout on the executable.",
      "TimeoutLength=Timeout length in minutes. The process will be terminated if it has run for this many minutes "
      "without exiting.",
      "TerminateOnTimeout=If true, the executable will be terminated and the action will fail if it times out. If "
      "false, Kilnworks will leave the action to complete on its own.",
      "ProcessorAffinity=This is a bit mask of the processors on which the process will be allowed to run.",
      "ProcessPriority=This specifies the priority at which the child process will run.",
      "ImpersonateUser=Enable this option to have the action run as a different user.",
      "UseErrorDialogMonitor=Enable this option to automatically watch for an error dialog which has stalled the "
      "target process. The dialog will be closed, and if this is not possible the process will be terminated. This "
      "option will not work with all applications.",
  };
  for (const char* line : kHelp) list.Add(line);
}

void TKWMultiExecAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  static const char* const kAliases[] = {
      "[Timeout]",
      "EnableTimeout=Enable Timeout",
      "TimeoutLength=Timeout Length",
      "[Process]",
      "ProcessPriority=Priority",
      "ProcessorAffinity=Processor Affinity",
      "UseErrorDialogMonitor=Monitor For Error Dialogs",
  };
  for (const char* line : kAliases) list.Add(line);
}

// Wraps the error so that the message tells a bad user name from a bad password, which
// NewActionProcess words in its own way.
std::string TKWMultiExecAction::ExpandedImpersonateUserName() {
  try {
    return ExpandExpression(impersonateUserName_, true);
  } catch (const std::exception& e) {
    throw Exception(std::string("Could not expand variables in the impersonation username: ") + e.what());
  }
}

// Builds a new process on each call, so an action that starts several gives each the same options
// but a time-out that shrinks as the run goes on.
std::shared_ptr<IProcess> TKWMultiExecAction::NewActionProcess() {
  std::shared_ptr<IProcess> process = CreateProcess();
  if (!process) throw Exception("No process implementation is registered");
  process->SetImpersonateUser(impersonateUser_);
  process->SetImpersonateUserNetCredsOnly(impersonateUseNetCredOnly_);
  // Name and password are expanded only when impersonation is on, so a leftover user name with an
  // unknown variable cannot fail an action that does not use it.
  if (impersonateUser_) {
    process->SetImpersonateUserName(ExpandedImpersonateUserName());
    std::string password = GetImpersonateUserPassword();
    // Expansion of the password is a separate choice: without it, a password that happens to
    // contain variable syntax reaches the process unchanged.
    if (expandImpersonationToken_) {
      try {
        password = ExpandExpression(password, true);
      } catch (const std::exception& e) {
        throw Exception(std::string("Could not expand variables in the impersonation password: ") + e.what());
      }
    }
    process->SetImpersonateUserPassword(password);
  }
  process->SetUseDialogMonitor(useErrorDialogMonitor_);
  process->SetProcessorAffinity(processorAffinity_);
  process->SetThreadPriority(processPriority_);
  // A length of 0 means no limit even with the time-out enabled; the process is then given neither
  // a time-out nor the terminate option.
  if (enableTimeout_ && timeoutLength_ != 0) {
    // The product is taken in 64 bits because 71583 minutes already make 4294980000 ms, more than
    // 32 bits can hold.
    const uint64_t limit = uint64_t(timeoutLength_) * kMillisecondsPerMinute;
    // With the default 2 minutes the limit is 120000 ms; if 45000 ms have passed since Execute,
    // the process gets 75000.
    const uint64_t spent = TWindowsUtils::GetElapsedTime(startTick_, CurrentTick());
    // A limit already used up still gives the process its moment rather than no limit at all.
    const uint64_t left = spent < limit ? limit - spent : 1;
    // Caps long limits at 4294967294, one below the largest 32-bit value, which Windows wait
    // functions take as INFINITE.
    process->SetTimeout(static_cast<uint32_t>(std::min<uint64_t>(left, UINT32_MAX - 1)));
    process->SetTerminateOnTimeout(terminateOnTimeout_);
  }
  return process;
}

// The tests run in a fixed order and the first that applies decides: killed, timed out, then
// dialog. Exit codes other than the killed one are not judged here, so a caller that cares about
// them has to look itself.
bool TKWMultiExecAction::CheckProcessCleanExit(IProcess& process, std::string& message) {
  message.clear();
  if (process.GetLastReturn() == kProcessKilledExitCode) {
    message = "Process was terminated.";
    return false;
  }
  // GetTimedOut reports this flag to the run engine. The message names the configured minutes, not
  // the shorter time this process may have been given.
  if (enableTimeout_ && process.GetTimedOut()) {
    timedOut_ = true;
    message = "Execution timed out after " + std::to_string(timeoutLength_) + " minutes.";
    return false;
  }
  if (!useErrorDialogMonitor_) return true;
  std::shared_ptr<IKWDialogMonitor> monitor = process.GetErrorDialogMonitor();
  if (!monitor) return true;
  bool result = true;
  // Without a dialog the message stays empty. A closed dialog gives a message but leaves the
  // result true; only a killed process turns it false.
  switch (monitor->GetDialogState()) {
    case TKWDialogState::dsNoDialog:
      return true;
    case TKWDialogState::dsDialogClosed:
      message = "Process displayed a modal dialog, which was then closed.";
      break;
    case TKWDialogState::dsDialogKilled:
      message = "Process displayed a modal dialog, and was terminated.";
      result = false;
      break;
  }
  const std::string text = monitor->GetDialogText();
  if (!text.empty()) {
    message += "\r\nThe following text was read from the dialog (may be incomplete):\r\n" + text;
  }
  return result;
}

// A message can be logged as Error while the result is still true, as after a closed dialog, so
// callers must go by the return value.
bool TKWMultiExecAction::CheckProcessCleanExit(IProcess& process) {
  std::string message;
  const bool result = CheckProcessCleanExit(process, message);
  if (!message.empty()) SendMessage(message, TStatusTag::Error);
  return result;
}

}  // namespace quillon
