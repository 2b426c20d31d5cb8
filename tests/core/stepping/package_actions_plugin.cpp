// A package that registers an action type. The registries keep its class, so the package
// pins itself in memory: unloading it must not leave them pointing at unmapped code.
#include <dlfcn.h>

#include "core/actions/action_service.h"
#include "core/actions/base_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/package_contract.h"

namespace {

class TPackageProbeAction : public quillon::TKWAction {
  QUILLON_ACTION(TPackageProbeAction, quillon::TKWAction)

 public:
  static std::string GetActionName() { return "Package Probe Action"; }
  static std::string GetActionKeywords() { return {}; }
};

}  // namespace

QUILLON_IMPLEMENT_CLASS(TPackageProbeAction) {}

extern "C" void Initialize() {
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&Initialize), &self) && self.dli_fname) {
    ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

extern "C" void KWRegister(quillon::IPackageLoadContext*) {
  quillon::ActionService()->RegisterActionType("Package Tests", quillon::ActionClassOf<TPackageProbeAction>());
}
