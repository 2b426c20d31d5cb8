/*
 * An absent directory and one missing its address or size give the same answer.
 */
#include "core/versioninfo/managed_image.h"

#include <cstdint>

namespace quillon {

bool IsManagedImage(const TByteSource& source) {
  constexpr uint32_t kCliHeaderDirectory = 14;
  const auto cli = ReadPeDirectory(source, kCliHeaderDirectory);
  return cli && cli->rva != 0 && cli->size != 0;
}

}  // namespace quillon
