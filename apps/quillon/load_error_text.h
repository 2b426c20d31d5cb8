// A project that failed to load, as the runner prints it: "FILE:LINE:COL: text" for each
// error whose place the reader reported, so editors and terminals can jump to it.
#pragma once

#include <string>

namespace quillon {

// One line a reported error (each ending in a line feed); without places, one line naming
// the file and the engine's text.
std::string LoadErrorLines(const std::string& projectFile, const std::string& message);

}  // namespace quillon
