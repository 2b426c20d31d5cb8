#include "core/stepping/stepping_target_state.h"

#include <utility>

#include "core/stepping/summary_state.h"

namespace quillon {

bool TSteppingTargetState::GetIsDebugging() {
  TTargetState state = GetRunState();
  return state == asPaused || state == asStepping || state == asRunning;
}

std::string TSteppingTargetState::GetErrorActionDesc() {
  std::lock_guard lock(lock_);
  return errorActionDesc_;
}

std::string TSteppingTargetState::GetErrorMsgs() {
  std::lock_guard lock(lock_);
  return errorMsgs_;
}

TOnSteppingStateChanged TSteppingTargetState::GetOnStateChanged() {
  std::lock_guard lock(lock_);
  return onStateChanged_ ? *onStateChanged_ : TOnSteppingStateChanged();
}

void TSteppingTargetState::SetOnStateChanged(TOnSteppingStateChanged handler) {
  auto held = handler ? std::make_shared<const TOnSteppingStateChanged>(std::move(handler)) : nullptr;
  std::lock_guard lock(lock_);
  onStateChanged_ = std::move(held);
  handlerVersion_.fetch_add(1, std::memory_order_release);
}

void TSteppingTargetState::SetErrorActionDesc(const std::string& value) {
  std::lock_guard lock(lock_);
  errorActionDesc_ = value;
}

void TSteppingTargetState::SetErrorMsgs(const std::string& value) {
  std::lock_guard lock(lock_);
  errorMsgs_ = value;
}

void TSteppingTargetState::SetTo(TTargetState newState) {
  if (runState_.load() == newState) return;
  std::lock_guard lock(lock_);
  runState_.store(newState, std::memory_order_release);
}

void TSteppingTargetState::Reset() {
  SetTo(asStopped);
  buildStopped_.store(false);
  buildStoppedResult_.store(true);
}

void TSteppingTargetState::ResetBuildStatus() {
  buildStopped_.store(false);
  canTerminate_.store(false);
}

void TSteppingTargetState::ResetErrors() {
  std::lock_guard lock(lock_);
  errorMsgs_.clear();
  errorActionDesc_.clear();
}

void TSteppingTargetState::SendStateUpdate() {
  if (callingDoOnStateChange_.exchange(true, std::memory_order_acq_rel)) return;
  struct ClearGuard {
    std::atomic<bool>& flag;
    ~ClearGuard() { flag.store(false, std::memory_order_release); }
  } clear{callingDoOnStateChange_};
  if (handlerVersion_.load(std::memory_order_acquire) != heldVersion_) {
    std::lock_guard lock(lock_);
    heldHandler_ = onStateChanged_;
    heldVersion_ = handlerVersion_.load(std::memory_order_relaxed);
  }
  // A handler replaced meanwhile is let go at the next update.
  if (heldHandler_) (*heldHandler_)(*this);
}

uint16_t TSteppingTargetState::SummaryAnswers() { return TSummaryState::AnswersOf(*this); }

void TSteppingTargetState::Assign(TSteppingTargetState& source) {
  SetTo(source.GetRunState());
  buildStopped_.store(source.buildStopped_.load());
  buildStoppedResult_.store(source.buildStoppedResult_.load());
  canTerminate_.store(source.canTerminate_.load());
}

}  // namespace quillon
