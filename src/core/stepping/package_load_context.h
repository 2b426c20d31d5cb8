// The load context moved below the run engine, where the action-package services also load
// plug-ins; this header stays for the code that includes it from here.
#pragma once

#include "core/actions/package_load_context.h"
