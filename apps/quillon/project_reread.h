// A second read of the project file the engine loaded, in its current format, for reports the
// load itself cannot make: the members its reader ignored and the objects it made, each with
// its line. Formats of former versions drop retired names by design and are not read again.
#pragma once

#include <string>

#include "core/project/formats/dropped_value.h"
#include "core/project/formats/ignored_property.h"
#include "core/project/formats/read_object.h"

namespace quillon {

// Any callback may be empty. What the read raises passes to the caller.
void ReadProjectAgain(const std::string& projectFile, const TIgnoredPropertyProc& onIgnored,
                      const TObjectReadProc& onObjectRead, const TDroppedValueProc& onDropped = {});

}  // namespace quillon
