// Whether an ini file is there to write to: a file, or a link that leads to one.
#pragma once

#include <string>

namespace quillon {

bool IniFileExists(const std::string& fileName);

}  // namespace quillon
