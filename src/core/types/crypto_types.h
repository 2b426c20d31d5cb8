// The cipher a project or a setting names for its enciphered texts: the project's interface
// stores it, the crypto utilities act on it.
#pragma once

#include "core/base/reflection/enum_info.h"

namespace quillon {

// Projects and settings store the number: 0 is Blowfish, 1 AES-256.
QUILLON_ENUM_CLASS(TCryptoAlgorithm, Blowfish, AES256)

}  // namespace quillon
