// The number by which managed code names a native class: 32 bits, 0 for a type that is not a
// class.
#pragma once

#include <cstdint>

namespace quillon {

using TClassHandle = uint32_t;

}  // namespace quillon
