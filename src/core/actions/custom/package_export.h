// Writing a package as an enciphered ".pkgx" file, for the host programs that hand packages
// out.
#pragma once

#include <string>

namespace quillon {

class IKWUserActionPackageDef;

// A target without the owner's write permission raises "Cannot overwrite read only file!".
// The file is replaced only once the whole new content is written. forDistribution changes
// nothing: both values write under the same key.
void ExportActionPackage(IKWUserActionPackageDef& package, const std::string& editPassword,
                         const std::string& fileName, bool forDistribution);

}  // namespace quillon
