// Whether the action step running on this thread has read a secret in the clear: every value
// the step stores is then marked secret, whichever way the action reaches the variable store.
#pragma once

#include <atomic>

namespace quillon {

// Opened around one action's work. Reads of a secret noted while it is the thread's innermost
// scope mark every variable the store assigns meanwhile; an enclosing step keeps its own note
// and does not see a nested step's reads. Without a scope, notes and questions are no-ops.
class TStepSecretScope {
 public:
  TStepSecretScope();
  ~TStepSecretScope();
  TStepSecretScope(const TStepSecretScope&) = delete;
  TStepSecretScope& operator=(const TStepSecretScope&) = delete;

  // Called by every read that yields a secret's real value (a display read that masks it is no
  // read of the secret).
  static void NoteSecretRead() noexcept;
  // True when the thread's innermost scope has noted a read.
  static bool SecretRead() noexcept;
  // The thread's innermost scope, or null: for a thread that runs code on the step's behalf.
  static TStepSecretScope* Current() noexcept;

  // Makes a step's scope the innermost of this thread while it lives: a thread that runs the
  // step's code for it (a child's output handed to the action's scripts) notes reads in the
  // step and marks what it stores as the step would. Joining null changes nothing.
  class TJoin {
   public:
    explicit TJoin(TStepSecretScope* step) noexcept;
    ~TJoin();
    TJoin(const TJoin&) = delete;
    TJoin& operator=(const TJoin&) = delete;

   private:
    TStepSecretScope* previous_;
    bool joined_;
  };

 private:
  TStepSecretScope* enclosing_;
  // Noted by the step's thread or a thread that joined it.
  std::atomic<bool> secretRead_{false};
};

}  // namespace quillon
