// Whether the action step running on this thread has read a secret in the clear: every value
// the step stores is then marked secret, whichever way the action reaches the variable store.
#pragma once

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

 private:
  TStepSecretScope* enclosing_;
  bool secretRead_ = false;
};

}  // namespace quillon
