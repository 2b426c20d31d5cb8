// Turns the status of a failed call through the managed runtime's interfaces into the
// engine's exception, from the thread's error information.
#pragma once

#include "core/base/error_info.h"

namespace quillon {

// Nothing for a success. A failure without error information raises EOleException with an
// empty message and the status; error information without a managed exception raises
// EOleException with its description and source; a managed exception raises ECLRException.
// A call into an unloaded application domain first makes the process's assembly cache forget
// its domain (a failure there is ignored), so that the next use builds a new one.
void CheckManaged(HRESULT status);

}  // namespace quillon
