// Expansion with raising for the obfuscator actions' command lines: the text for the tool and,
// when it read a password variable, the text the log shows instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/execute_base_action.h"

namespace quillon {

// Raises on an expansion error; each password variable read is named in secrets.
TToolText ExpandObfuscatorText(TKWAction& action, const std::string& text, std::vector<std::string>& secrets);

// "$" and the code as eight upper-case hexadecimal digits, as the obfuscator actions report it.
std::string ObfuscatorHexCode(int32_t exitCode);

}  // namespace quillon
