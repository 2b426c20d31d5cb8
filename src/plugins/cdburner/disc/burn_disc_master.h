// The machine's recorders through the recorder library: its real drives, found by a scan on
// the first count, then the pseudo-drives the caller names ("stdio:<file>", a file the library
// treats as a medium overwritten in place), which no scan can find.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugins/cdburner/disc/disc_master.h"

namespace quillon {

std::unique_ptr<IDiscMaster> NewBurnDiscMaster(std::vector<std::string> pseudoDrives);

}  // namespace quillon
