// The run engine's side of a call: the dependency runners that Run Action List and Include
// Project drive on the caller's stepper.
#pragma once

namespace quillon {

// Binds IKWCallRunnerFactory in the service container (a singleton), unless one is bound.
void RegisterCallRunnerFactory();

}  // namespace quillon
