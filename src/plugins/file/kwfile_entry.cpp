// The package's two entry points. Kept out of the action library that the tests link, so that
// a test program never carries a second "Initialize" that plug-ins it loads would bind to.
#include <dlfcn.h>

#include "core/contracts/package_contract.h"
#include "plugins/file/kwfile_registration.h"

extern "C" void Initialize() {
  // The registries keep this package's classes until the engine releases them, so the package
  // stays mapped even when its loader closes its handle.
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&Initialize), &self) && self.dli_fname) {
    ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

extern "C" void KWRegister(quillon::IPackageLoadContext* context) {
  quillon::RegisterActionClasses(context->GetIsIDE());
  // Editors and pages belong to the IDE host, which is not part of this system.
}
