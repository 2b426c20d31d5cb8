// A child process as the engine's actions see it: the program and its arguments, redirected
// standard streams handed back line by line in batches, time-outs, cancellation and kill.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

class IKWDialogMonitor;
class IProcess;
class TEncoding;
class TEvent;
class TStringList;

// Exit codes the engine reports besides the child's own.
inline constexpr uint32_t kProcessStillActive = 259;     // not waited for, or left running
inline constexpr uint32_t kProcessKilledExitCode = 1001;  // killed on time-out, cancel or Terminate

enum class TKWExecuteThreadPriority { tpNormal, tpAboveNormal, tpBelowNormal, tpIdle };
QUILLON_ENUM_NAMES(TKWExecuteThreadPriority, tpNormal, tpAboveNormal, tpBelowNormal, tpIdle)

class IStdIOCallback : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E82680F3-24E1-4B6F-BF8C-8B9170F0A731}";
  virtual bool RequiresSync() = 0;
  // Called on the stream's reader thread with up to 8 lines joined by CR LF.
  virtual void OnStdOutData(IProcess& process, const std::string& text) = 0;
  virtual void OnStdErrData(IProcess& process, const std::string& text) = 0;
};

class IProcess : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{19A84B87-4AD2-4C76-9705-8B968530F1DD}";

  virtual std::string GetExecutable() const = 0;
  virtual uint32_t GetLastReturn() const = 0;
  virtual std::string GetLastErrorMessage() const = 0;
  // Surrounding quotes are removed.
  virtual void SetExecutable(std::string_view executable) = 0;
  virtual std::string GetStartDir() const = 0;
  virtual void SetStartDir(std::string_view folder) = 0;
  // The argument text, split into arguments by the Windows command-line rules; no shell.
  virtual std::string GetParams() const = 0;
  virtual void SetParams(std::string_view params) = 0;
  virtual bool GetRedirectStdOut() const = 0;
  virtual void SetRedirectStdOut(bool value) = 0;
  virtual bool GetRedirectStdIn() const = 0;
  virtual void SetRedirectStdIn(bool value) = 0;
  virtual bool GetRedirectStdErr() const = 0;
  virtual void SetRedirectStdErr(bool value) = 0;
  virtual long GetRefCount() const = 0;
  virtual bool GetHideWindow() const = 0;
  virtual void SetHideWindow(bool value) = 0;
  virtual uint32_t GetTimeout() const = 0;  // milliseconds, 0 = none
  virtual void SetTimeout(uint32_t milliseconds) = 0;
  virtual int32_t GetTerminateReturnCode() const = 0;
  virtual void SetTerminateReturnCode(int32_t code) = 0;
  virtual bool GetTimedOut() const = 0;
  virtual bool GetWaitForCompletion() const = 0;
  virtual void SetWaitForCompletion(bool value) = 0;
  virtual bool GetTerminateOnTimeout() const = 0;
  virtual void SetTerminateOnTimeout(bool value) = 0;
  virtual std::shared_ptr<IStdIOCallback> GetCallBack() const = 0;
  virtual void SetCallBack(std::shared_ptr<IStdIOCallback> callBack) = 0;
  // An event owned by the caller; signalling it ends the wait and kills the process.
  virtual void SetTerminateEvent(TEvent* event) = 0;
  virtual TEvent* GetTerminateEvent() const = 0;
  virtual void Reserved() = 0;
  // Runs the process; answers the exit code.
  virtual uint32_t Execute() = 0;
  // Runs the process with its output lines appended to output.
  virtual uint32_t ExecuteToOutput(TStringList& output) = 0;
  // Queues text for the child's standard input; false when there is no writer or the
  // process is not running.
  virtual bool WriteString(std::string_view text) = 0;
  // WriteString of the text and a line break.
  virtual bool WriteLn(std::string_view text) = 0;
  virtual void Terminate() = 0;
  virtual std::string GetInputFile() const = 0;
  virtual void SetInputFile(std::string_view fileName) = 0;
  virtual uint32_t GetProcessID() const = 0;
  virtual const TEncoding& GetEncoding() const = 0;
  // Ignores nullptr.
  virtual void SetEncoding(const TEncoding* encoding) = 0;
  virtual TKWExecuteThreadPriority GetThreadPriority() const = 0;
  virtual void SetThreadPriority(TKWExecuteThreadPriority priority) = 0;
  virtual uint32_t GetProcessorAffinity() const = 0;
  virtual void SetProcessorAffinity(uint32_t mask) = 0;
  // name=value lines that add to or replace the parent's environment; callers add to it.
  virtual TStringList& GetEnvironmentVariables() = 0;
  virtual bool GetImpersonateUser() const = 0;
  virtual std::string GetImpersonateUserName() const = 0;
  virtual std::string GetImpersonateUserPassword() const = 0;
  virtual bool GetImpersonateUserNetCredsOnly() const = 0;
  virtual void SetImpersonateUser(bool value) = 0;
  // "DOMAIN\user" is kept as "user@DOMAIN".
  virtual void SetImpersonateUserName(std::string_view name) = 0;
  virtual void SetImpersonateUserPassword(std::string_view password) = 0;
  virtual void SetImpersonateUserNetCredsOnly(bool value) = 0;
  virtual bool GetUseDialogMonitor() const = 0;
  virtual void SetUseDialogMonitor(bool value) = 0;
  virtual std::shared_ptr<IKWDialogMonitor> GetErrorDialogMonitor() const = 0;
};

}  // namespace quillon
