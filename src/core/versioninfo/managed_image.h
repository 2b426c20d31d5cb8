// Tells a managed executable (a PE image whose CLI header directory is filled) from any other
// file, reading only the headers' fields that lead to that directory. The process layer runs
// such images through the managed runtime's host, as this platform cannot start them itself.
#pragma once

#include "core/versioninfo/pe_version_resource.h"

namespace quillon {

// True for an "MZ" image with a PE header whose data directory 14 (the CLI header) has an
// address and a size; every offset is checked against the source, so bad input answers false.
bool IsManagedImage(const TByteSource& source);

}  // namespace quillon
