// The package's exported entry points. Kept out of the action library that the tests link, so
// that a test program never carries a second "Initialize" that plug-ins it loads would bind to.
// A run loads the package once it needs what the packages provide: loading prints nothing and
// starts nothing, and the image writer starts on the first image an action builds.
#include <dlfcn.h>

#include <cstddef>
#include <span>
#include <type_traits>

#include "core/contracts/package_contract.h"
#include "plugins/cdburner/kwcdburner_icons.h"
#include "plugins/cdburner/kwcdburner_registration.h"

extern "C" void Initialize() {
  // The registries keep this package's classes until the engine releases them, so the package
  // stays mapped even when its loader closes its handle.
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&Initialize), &self) && self.dli_fname) {
    ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

extern "C" void KWRegister(quillon::IPackageLoadContext* context) { quillon::RegisterKWCDburnerPackage(*context); }

static_assert(std::is_same_v<decltype(&KWRegister), quillon::TPackageRegisterProc>);

extern "C" bool KWPackageIcon(const char* name, const unsigned char** bytes, std::size_t* size) {
  if (!name || !bytes || !size) return false;
  const std::span<const unsigned char> icon = quillon::KWCDburnerIcon(name);
  if (icon.empty()) return false;
  *bytes = icon.data();
  *size = icon.size();
  return true;
}

static_assert(std::is_same_v<decltype(&KWPackageIcon), quillon::TPackageIconProc>);
