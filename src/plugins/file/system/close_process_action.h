// Close Process: asks a process to end (the close request is SIGTERM, the quit request
// SIGINT) and, with a time-out, kills it when it is still running after that many seconds.
// The process is reached through a pidfd, so a process id that is reused meanwhile is never hit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/event.h"

namespace quillon {

class IWaitClock;

class TKWCloseProcessAction : public TKWAction {
  QUILLON_ACTION(TKWCloseProcessAction, TKWAction)

 public:
  static constexpr uint32_t kInvalidProcessID = 99999999;
  static constexpr int kPollMilliseconds = 100;

  TKWCloseProcessAction();

  static std::string GetActionName() { return "Close Process"; }
  static std::string GetActionKeywords() { return "Window"; }

  std::string ProcessID;
  bool Timeout = false;
  int32_t TimeoutLimit = 3;  // seconds
  bool SendWMClose = false;
  uint32_t GetProcessIDInt() const { return processIDInt_.load(); }
  void SetProcessIDInt(uint32_t value) { processIDInt_ = value; }

  std::string GetFormattedDescription() override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\CloseProcess.html"; }
  int32_t GetHelpTopicID() override { return 5550; }
  // The clock the polls read and sleep on; the steady clock unless a test sets another.
  void SetWaitClock(std::shared_ptr<IWaitClock> clock);

 protected:
  bool Execute() override;
  void WakeForRequest() override { wake_.SetEvent(); }

 private:
  // Polls until the process ended; false when it still runs after every poll.
  bool WaitForExit(int pidfd);

  // Written by the run, read by the editor's description.
  std::atomic<uint32_t> processIDInt_{0};
  std::shared_ptr<IWaitClock> clock_;
  TEvent wake_{true, false};
};

}  // namespace quillon
