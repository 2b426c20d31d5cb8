#include "core/variables/step_secret_scope.h"

namespace quillon {

namespace {

// An action runs on one thread from start to end; a parallel branch opens its own scope.
thread_local TStepSecretScope* innermost = nullptr;

}  // namespace

TStepSecretScope::TStepSecretScope() : enclosing_(innermost) { innermost = this; }

TStepSecretScope::~TStepSecretScope() { innermost = enclosing_; }

void TStepSecretScope::NoteSecretRead() noexcept {
  if (innermost) innermost->secretRead_ = true;
}

bool TStepSecretScope::SecretRead() noexcept { return innermost && innermost->secretRead_; }

TStepSecretScope* TStepSecretScope::Current() noexcept { return innermost; }

TStepSecretScope::TJoin::TJoin(TStepSecretScope* step) noexcept : previous_(innermost), joined_(step != nullptr) {
  if (joined_) innermost = step;
}

TStepSecretScope::TJoin::~TJoin() {
  if (joined_) innermost = previous_;
}

}  // namespace quillon
