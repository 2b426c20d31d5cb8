// A child process for tests that starts nothing: it answers what a run's verdict reads (the
// exit code, the time-out, the dialog monitor) as the test sets it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/string_list.h"
#include "core/process/error_dialog_monitor.h"
#include "core/process/process_interfaces.h"
#include "core/utils/encodings.h"

namespace quillon::testing {

// Answers only what the clean-exit check asks: the exit code, the time-out and the monitor.
class TFakeProcess : public IProcess {
 public:
  // Set directly by the test. GetLastReturn(), Execute() and ExecuteToOutput() all give this one
  // value, so the result is the same whether or not the code under test runs the process first.
  uint32_t LastReturn = 0;
  // Independent of LastReturn: a test can combine a time-out with exit code 0 to see which of the
  // two decides.
  bool TimedOut = false;
  // Null means that no monitor is in use. Both GetUseDialogMonitor() and GetErrorDialogMonitor()
  // read this field, so the two answers cannot contradict each other.
  std::shared_ptr<IKWDialogMonitor> Monitor;

  std::string GetExecutable() const override { return {}; }
  uint32_t GetLastReturn() const override { return LastReturn; }
  std::string GetLastErrorMessage() const override { return {}; }
  // The setters drop what they are given, and the matching getters keep their fixed answers. After
  // SetTimeout(5), for example, GetTimeout() still gives 0, so a test cannot use this class to
  // check how a process was configured.
  void SetExecutable(std::string_view) override {}
  std::string GetStartDir() const override { return {}; }
  void SetStartDir(std::string_view) override {}
  std::string GetParams() const override { return {}; }
  void SetParams(std::string_view) override {}
  bool GetRedirectStdOut() const override { return false; }
  void SetRedirectStdOut(bool) override {}
  bool GetRedirectStdIn() const override { return false; }
  void SetRedirectStdIn(bool) override {}
  bool GetRedirectStdErr() const override { return false; }
  void SetRedirectStdErr(bool) override {}
  long GetRefCount() const override { return 0; }
  bool GetHideWindow() const override { return false; }
  void SetHideWindow(bool) override {}
  uint32_t GetTimeout() const override { return 0; }
  void SetTimeout(uint32_t) override {}
  int32_t GetTerminateReturnCode() const override { return 0; }
  void SetTerminateReturnCode(int32_t) override {}
  bool GetTimedOut() const override { return TimedOut; }
  // Fixed to true, so the exit code counts as that of a finished run and not of one merely
  // started.
  bool GetWaitForCompletion() const override { return true; }
  void SetWaitForCompletion(bool) override {}
  bool GetTerminateOnTimeout() const override { return false; }
  void SetTerminateOnTimeout(bool) override {}
  std::shared_ptr<IStdIOCallback> GetCallBack() const override { return nullptr; }
  void SetCallBack(std::shared_ptr<IStdIOCallback>) override {}
  void SetTerminateEvent(TEvent*) override {}
  TEvent* GetTerminateEvent() const override { return nullptr; }
  void Reserved() override {}
  uint32_t Execute() override { return LastReturn; }
  // The list is left as it was passed in; no output is made up.
  uint32_t ExecuteToOutput(TStringList&) override { return LastReturn; }
  // Reports failure, as there is no child whose input could be written.
  bool WriteString(std::string_view) override { return false; }
  bool WriteLn(std::string_view) override { return false; }
  void Terminate() override {}
  std::string GetInputFile() const override { return {}; }
  void SetInputFile(std::string_view) override {}
  uint32_t GetProcessID() const override { return 0; }
  const TEncoding& GetEncoding() const override { return TEncoding::Utf8(); }
  void SetEncoding(const TEncoding*) override {}
  TKWExecuteThreadPriority GetThreadPriority() const override { return TKWExecuteThreadPriority::tpNormal; }
  void SetThreadPriority(TKWExecuteThreadPriority) override {}
  uint32_t GetProcessorAffinity() const override { return 0; }
  void SetProcessorAffinity(uint32_t) override {}
  // The exception among the settings: it hands out a reference to a real list, so lines added here
  // are kept and can be read back as long as this object lives.
  TStringList& GetEnvironmentVariables() override { return environment_; }
  bool GetImpersonateUser() const override { return false; }
  std::string GetImpersonateUserName() const override { return {}; }
  std::string GetImpersonateUserPassword() const override { return {}; }
  bool GetImpersonateUserNetCredsOnly() const override { return false; }
  void SetImpersonateUser(bool) override {}
  void SetImpersonateUserName(std::string_view) override {}
  void SetImpersonateUserPassword(std::string_view) override {}
  void SetImpersonateUserNetCredsOnly(bool) override {}
  bool GetUseDialogMonitor() const override { return Monitor != nullptr; }
  // Ignored, because the use of a monitor follows from whether Monitor is set.
  void SetUseDialogMonitor(bool) override {}
  std::shared_ptr<IKWDialogMonitor> GetErrorDialogMonitor() const override { return Monitor; }

 private:
  TStringList environment_;
};

}  // namespace quillon::testing
