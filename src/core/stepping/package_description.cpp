/*
 * Opens a package library just long enough to call its description export, and copies the text
 * before closing, because the pointer it gets may lead into memory that goes with the library.
 */
#include "core/stepping/package_description.h"

#include "core/contracts/package_contract.h"
#include "platform/shared_library.h"

namespace quillon {

std::string PackageDescription(const std::string& absolutePath) {
  std::string error;
  const TModuleHandle handle = TSharedLibrary::Open(absolutePath, error);
  if (!handle) return {};
  std::string description;
  if (auto describe = reinterpret_cast<TPackageDescriptionProc>(TSharedLibrary::OwnSymbol(handle, kPackageDescriptionExport))) {
    if (const char* text = describe()) description = text;
  }
  TSharedLibrary::Close(handle);
  return description;
}

}  // namespace quillon
