// What the recorder library's medium profiles mean to the disc actions: the physical media type
// the texts name, and whether a medium is overwritten in place rather than written in sessions.
#pragma once

#include <cstdint>

namespace quillon {

// The profile of a pseudo-drive, a file of the machine.
inline constexpr int kProfilePseudoDrive = 0xFFFF;

// 0 for no medium and for a profile the table does not know.
int32_t PhysicalMediaTypeOfProfile(int profile);
bool IsOverwriteableProfile(int profile);

}  // namespace quillon
