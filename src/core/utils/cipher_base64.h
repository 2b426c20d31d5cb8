// Base64 as enciphered texts carry their bytes: the standard alphabet, padded with "=", on one
// line. Reading is lenient: characters outside the alphabet are skipped and the text ends at
// the first "=", so a damaged text gives some bytes rather than an error of its own.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

std::string CipherBytesToBase64(std::string_view bytes);
std::string CipherBase64ToBytes(std::string_view text);

}  // namespace quillon
