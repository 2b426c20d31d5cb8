// How a secret reads wherever the system shows a text to users: the one mask, and the masking
// of a secret value that an error text or a message quotes.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

inline constexpr std::string_view kSecretMask = "*****";

// Every occurrence of secret in text reads kSecretMask; an empty secret leaves text as it is.
std::string MaskSecret(std::string_view text, std::string_view secret);

}  // namespace quillon
