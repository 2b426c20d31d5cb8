// The image builder's rules that need neither an image nor a file: the size texts and limit,
// where a file of a file set lands, and which file systems a requested mask gives here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/types/action_types.h"

namespace quillon {

// "Image Size is : " and the size in KB up to 1048576 bytes, in MB above.
std::string ImageSizeMessage(int64_t size);
// The too-big message when the size passes the limit of maxImageSizeMB megabytes; none when it
// does not.
std::optional<std::string> ImageTooBigMessage(int64_t size, int64_t maxImageSizeMB);

// The image folder of a file set's file: its folder less the first occurrence of the base
// folder (compared without case) and less a leading drive ("C:\"), with "\" separators and a
// leading "\"; empty for the root. Paths may use "/" or "\".
std::string FileSetDestination(const std::string& file, const std::string& baseDir);

// The masks the two image-making actions ask for.
uint32_t CreateISOFileSystems(bool joliet, bool udf);
uint32_t BurnCDFileSystems(bool joliet, bool udf);

// What a requested mask gives on this platform, which writes no UDF: UDF beside another file
// system is dropped with a warning, UDF alone fails, and ISO 9660 is always written.
struct TFileSystemPlan {
  uint32_t Built = 0;
  std::string Message;  // empty when there is nothing to say
  TStatusTag Tag = TStatusTag::Information;
  bool Fails = false;
};
TFileSystemPlan PlanFileSystems(uint32_t requested);

}  // namespace quillon
