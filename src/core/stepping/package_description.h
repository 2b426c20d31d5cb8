// Reads the description a package library exports, for the loader's saved list of packages.
#pragma once

#include <string>

namespace quillon {

// The text of the package's description export; empty when the library cannot be opened or
// exports none. The library is opened only to read it and closed again.
std::string PackageDescription(const std::string& absolutePath);

}  // namespace quillon
