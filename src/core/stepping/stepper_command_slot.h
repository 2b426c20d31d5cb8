// The hand-over of one stepper command from the stepper's thread to a target's run thread:
// the last command handed wins, and a wait returns once per hand-over (or when the run is
// cancelled, so a list waiting for a command also sees a stop that no command carried).
#pragma once

#include <cstddef>
#include <mutex>
#include <span>

#include "core/base/cancellation_token.h"
#include "core/base/event.h"
#include "core/types/stepping_types.h"

namespace quillon {

class TStepperCommandSlot {
 public:
  // Stores the command and wakes the waiting run thread.
  void Hand(TSteppingCommand command) {
    {
      std::lock_guard lock(mutex_);
      command_ = command;
      pending_ = true;
    }
    wake_.SetEvent();
  }
  // Blocks until a command is handed over and answers it. A signalled token ends the wait
  // too and answers Stop: the caller then finds the token signalled and stops.
  TSteppingCommand Wait(const CancellationTokenPtr& token = {}) {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (pending_) {
          pending_ = false;
          return command_;
        }
        if (woken_) {
          woken_ = false;
          return TSteppingCommand::Stop;
        }
      }
      if (token && token->IsSignalled()) return TSteppingCommand::Stop;
      // The event is the slot's condition variable; waiting on it beside the token's event
      // lets a cancellation end the wait without polling.
      TEvent* events[] = {&wake_, token ? &token->Event() : nullptr};
      WaitForAny(std::span<TEvent* const>(events, token ? 2 : 1), INFINITE);
    }
  }
  // Wakes a waiter without a new command (its owner is going away); it answers Stop.
  void Wake() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    wake_.SetEvent();
  }

 private:
  std::mutex mutex_;
  TSteppingCommand command_ = TSteppingCommand::Run;  // guarded by mutex_
  bool pending_ = false;                               // guarded by mutex_
  bool woken_ = false;                                 // guarded by mutex_
  TEvent wake_{false, false};
};

}  // namespace quillon
