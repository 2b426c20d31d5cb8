// The hand-over of one stepper command from the stepper's thread to a target's run thread:
// the last command handed wins, and a wait returns once per hand-over.
#pragma once

#include <atomic>

#include "core/base/event.h"
#include "core/types/stepping_types.h"

namespace quillon {

class TStepperCommandSlot {
 public:
  // Stores the command and wakes the waiting run thread.
  void Hand(TSteppingCommand command) {
    command_.store(command, std::memory_order_release);
    event_.SetEvent();
  }
  // Blocks until a command is handed over and answers it.
  TSteppingCommand Wait() {
    event_.WaitFor(INFINITE);
    return command_.load(std::memory_order_acquire);
  }
  // Wakes a waiter without a new command (the owner is going away).
  void Wake() { event_.SetEvent(); }

 private:
  std::atomic<TSteppingCommand> command_{TSteppingCommand::Run};
  TEvent event_{false, false};
};

}  // namespace quillon
