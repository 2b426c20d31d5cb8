// The failure of a call into the hosted managed runtime, as script hosts and the run report
// it; the class lives with the runtime host.
#pragma once

#include "core/dotnet/clr_exception.h"
