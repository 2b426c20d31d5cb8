// The base of actions that wait until a condition holds: a type supplies the test, the base
// polls it, shows progress, honours the time-out, ends at once on a stop or terminate request
// and runs the OnSucceeded and OnTimedOut scripts. Children run only after a successful wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/wait_clock.h"
#include "core/base/exception.h"

namespace quillon {

class IKWActionScript;
class TEvent;

// A wait failure whose message is logged unchanged.
QUILLON_DECLARE_EXCEPTION(EWaitException, Exception);

inline constexpr std::string_view kOnSucceededScript = "OnSucceeded";
inline constexpr std::string_view kOnTimedOutScript = "OnTimedOut";

class TBaseWaitAction : public TKWAction, public IKWWaitAction {
  QUILLON_ACTION(TBaseWaitAction, TKWAction)

 public:
  TBaseWaitAction();
  ~TBaseWaitAction() override;

  // ---- Options (seconds).
  uint32_t GetPollInterval() const { return pollInterval_; }
  void SetPollInterval(uint32_t value) { pollInterval_ = value; }
  bool GetEnableTimeout() const override { return enableTimeout_; }
  void SetEnableTimeout(bool value) override { enableTimeout_ = value; }
  uint32_t GetTimeout() const override { return timeout_; }
  void SetTimeout(uint32_t value) override { timeout_ = value; }
  bool GetFailIfTimedOut() const { return failIfTimedOut_; }
  void SetFailIfTimedOut(bool value) { failIfTimedOut_ = value; }
  bool GetFailTimeout() const override { return failIfTimedOut_; }
  void SetFailTimeout(bool value) override { failIfTimedOut_ = value; }
  uint32_t GetPollFreq() const override { return pollInterval_; }
  void SetPollFreq(uint32_t value) override { pollInterval_ = value; }

  // The clock the waits read and sleep on; the steady clock unless a test sets another.
  void SetWaitClock(std::shared_ptr<IWaitClock> clock);

  // ---- Overrides of the base action.
  bool GetTimedOut() override { return timedOut_.load(); }
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  // From the command thread: ends the poll in progress at once.
  void StopSignalled() override;

 protected:
  // ---- Hooks of a wait type.
  virtual void InitialiseWaitFunction() {}
  // True when the awaited condition holds.
  virtual bool ExecuteWaitFunction() = 0;
  // Runs after every wait that was prepared, whatever its end.
  virtual void FinalizeWaitFunction() {}

  bool Execute() override;
  // A stop or termination ends the poll in progress at once.
  void WakeForRequest() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  // Steps of Execute after the preparation; answers the result.
  bool RunWait();
  // Polls until the condition, a time-out, a stop or a termination; answers the condition.
  bool Poll(int32_t& percent);
  // False when a stop or termination came first; otherwise waits one slice on a fresh event.
  bool WaitSlice(std::chrono::milliseconds slice);
  bool StopRequested() const { return stopped_.load() || GetStopSignalled(); }
  int64_t ElapsedSeconds();
  // Runs a wait script with Action and Seconds set (and Fail when asked); false when it failed.
  bool RunWaitScript(std::string_view name, int64_t seconds, const bool* fail, TVariant* failOut);

  uint32_t pollInterval_ = 2;
  bool enableTimeout_ = false;
  uint32_t timeout_ = 90;
  bool failIfTimedOut_ = true;

  std::shared_ptr<IWaitClock> clock_;
  IWaitClock::TimePoint started_{};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> timedOut_{false};
  // The event of the poll in progress; created, signalled and released under pollLock_, so a
  // request from another thread never signals a freed event.
  std::mutex pollLock_;
  std::unique_ptr<TEvent> pollEvent_;
};

// "n second(s)", "n minute(s)", "n hour(s)" or "n day(s)" for a wait's elapsed seconds.
std::string WaitElapsedText(int64_t seconds);

}  // namespace quillon
