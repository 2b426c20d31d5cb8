// The engine's own version, as the build defines it once for every part of the system that
// shows or stores it.
#pragma once

#include <string>

namespace quillon {

// "major.minor.release.build", as "5.0.0.0".
std::string EngineVersionText();

}  // namespace quillon
