// Fresh object identities in the registry form the project files store:
// 38 characters, braces, four hyphens, upper-case hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

std::string NewGuidString();
bool IsGuidString(std::string_view text);

}  // namespace quillon
