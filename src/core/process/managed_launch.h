// Managed executables (CIL images, such as the managed runtime's own tools) cannot be started
// by the system here: they run through a host, the command QUILLON_CLI_HOST names or else
// "mono" along PATH, which is given the file and then the program's own arguments.
#pragma once

#include "platform/child_process.h"

namespace quillon {

// Environment variable naming the host command (a command line of its own, split by the same
// rules as the program's parameters).
inline constexpr const char* kManagedHostVariable = "QUILLON_CLI_HOST";

// When options.Program is a path to a managed image, rewrites Program and Arguments to start it
// through the host; anything else (a native image, a script, a bare name) is left alone.
void RouteManagedExecutable(TSpawnOptions& options);

}  // namespace quillon
