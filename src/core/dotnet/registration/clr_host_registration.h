// The engine's own registration entry of its .NET side, which host programs call after the
// engine's start-up. Exported under a name of its own, so that a look-up of a plug-in's
// registration entry never finds it.
#pragma once

#include <string>

// Registers the .NET hosting options, starts the .NET 4.0 runtime (server flavour) and the
// assembly cache's domain, and only then makes the .NET parts available (the PowerShell and
// Python engines among them). Raises when the runtime cannot start: "Unable to load the CLR
// for .NET Framework version v4.0 - ...", "Unable to start the .NET CLR - ..." or "Unable to
// initialise the .NET CLR - ..."; what was done before stays done. isIDE has no effect.
extern "C" void QLCoreCLRHostRegister(bool isIDE);

namespace quillon {

// As QLCoreCLRHostRegister, answering the text it would raise instead of raising it (empty once
// the runtime started): a host that runs on without the runtime does not pay for an exception at
// every start.
std::string RegisterCLRHost();

}  // namespace quillon
