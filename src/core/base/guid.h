// Fresh object identities in the registry form the project files store:
// 38 characters, braces, four hyphens, upper-case hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

std::string NewGuidString();
// The 16 bytes of a fresh identity, in the order its text shows them.
std::array<uint8_t, 16> NewGuidBytes();
bool IsGuidString(std::string_view text);

}  // namespace quillon
