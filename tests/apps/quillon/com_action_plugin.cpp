// A plug-in that registers a class of the COM kind's contract under a ProgID, as a package
// author's plug-in would, so a project can run a package action whose definition names it. The
// registry keeps the class's factory, so the plug-in pins itself in memory.
#include <dlfcn.h>

#include <memory>

#include "core/contracts/custom_action_contract.h"
#include "core/contracts/package_contract.h"
#include "platform/activescript/script_engine_registry.h"

namespace {

class TGreetingAction final : public quillon::ICustomAction {
 public:
  bool Validate(const std::shared_ptr<quillon::ICustomActionValidateContext>&) override { return true; }
  bool Execute(const std::shared_ptr<quillon::ICustomActionExecuteContext>& context) override {
    const std::string name = context->GetProperties()->FindProperty("Name")->GetAsString();
    context->Info().PrivateSendLogMessage("hello " + name + " from a plug-in object", 0);
    return true;
  }
  bool GetCanTerminate() override { return false; }
  void Terminate(const std::shared_ptr<quillon::ICustomActionExecuteContext>&) override {}
};

}  // namespace

extern "C" void Initialize() {
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&Initialize), &self) && self.dli_fname) {
    ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

extern "C" void KWRegister(quillon::IPackageLoadContext*) {
  quillon::TScriptEngineRegistry::Register("QuillonSamples.Greeting",
                                           [] { return std::make_shared<TGreetingAction>(); });
}
