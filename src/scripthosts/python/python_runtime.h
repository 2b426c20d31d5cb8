// The process's one interpreter: started on first use, isolated from the environment and from
// signals, and never finalised (extension modules cannot be unloaded safely).
#pragma once

namespace quillon::python {

// Starts the interpreter unless it runs; raises Exception with the reason when it cannot start
// (then and at every later call). The GIL is free when this returns.
void EnsurePythonStarted();

}  // namespace quillon::python
