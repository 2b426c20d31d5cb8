// A test package that registers the .NET tool package's seven types and the types it carries
// without registering them, so that "quillon -packages:<this package>" runs projects naming
// any of them. Built with a rule of its own: it links the action library, which the product's
// package keeps to itself.
#include <dlfcn.h>

#include <type_traits>

#include "core/contracts/package_contract.h"
#include "plugins/dotnet/kwdotnet_registration.h"

extern "C" void Initialize() {
  // The registries keep the package's classes beyond its loader's handle.
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&Initialize), &self) && self.dli_fname) {
    ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

extern "C" void KWRegister(quillon::IPackageLoadContext* context) {
  quillon::RegisterKWDotNetPackage(*context);
  quillon::RegisterCarriedDotNetTypes(context);
}

static_assert(std::is_same_v<decltype(&KWRegister), quillon::TPackageRegisterProc>);
