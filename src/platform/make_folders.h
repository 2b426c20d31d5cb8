// Making a folder together with its missing parents.
#pragma once

#include <string>

namespace quillon {

// Makes the folder and every missing parent with the given mode (less the umask); true when
// the folder exists afterwards. errno tells why when it does not.
bool MakeFolders(const std::string& folder, unsigned mode = 0777);

}  // namespace quillon
