// The machine's recorders for the disc actions: the recorder library's master, which also
// offers every pseudo-drive ("stdio:<file>") that a burner alias of the options names, since
// no scan can find a file. Installed when the package registers, unless a host installed its own.
#pragma once

#include <string>
#include <vector>

namespace quillon {

// The pseudo-drive addresses of the options' burner strings, in alias order.
std::vector<std::string> PseudoDrivesOfAliases();
void InstallMachineRecorders();

}  // namespace quillon
