// The times an exported run shows, spelled as its XML form spells them and as the pages made
// from that form read them back.
#pragma once

#include <string>

#include "core/base/datetime.h"

namespace quillon {

// "yyyymmddhhnnss"; a duration counts from the epoch day, 1899-12-30.
std::string ExportStamp(TDateTime value);
// Empty for a row still running: it has no end yet.
std::string ExportEndStamp(TDateTime end);
std::string ExportRunTimeStamp(TDateTime start, TDateTime end);
// The run's elapsed time as "00h00m00s".
std::string ExportElapsedText(TDateTime start, TDateTime end);

}  // namespace quillon
