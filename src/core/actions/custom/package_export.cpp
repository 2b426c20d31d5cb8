#include "core/actions/custom/package_export.h"

#include <filesystem>
#include <string_view>

#include "core/actions/custom/package_key.h"
#include "core/actions/custom/user_package_def.h"
#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/crypto_utils.h"
#include "platform/atomic_file.h"

namespace quillon {

void ExportActionPackage(IKWUserActionPackageDef& package, const std::string& editPassword,
                         const std::string& fileName, bool) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(fileName, error);
  // The owner's bit, not a test of access: a process running as root may write anything.
  if (!error && fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    throw Exception("Cannot overwrite read only file!");
  }
  TMemoryStream plain;
  if (!package.SaveToStream(plain, editPassword)) {
    throw Exception("Error exporting action package - unable to save to xml stream");
  }
  plain.SetPosition(0);
  TStringStream enciphered;
  TCryptoUtils::EncryptStream(plain, enciphered, ActionPackageKey());
  // The user's file behind a link is replaced and the link stays.
  WriteFileAtomically(fileName, enciphered.DataString(), 0666, TLinkAtPath::Follow);
}

}  // namespace quillon
