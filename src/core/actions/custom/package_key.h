// The key of enciphered package files (".pkgx"). It is a setting so that a site can choose its
// own; the default is the key every existing enciphered package was written with.
#pragma once

#include <string>

namespace quillon {

std::string ActionPackageKey();
void SetActionPackageKey(std::string key);
// Back to the default.
void ResetActionPackageKey();

}  // namespace quillon
