#include "core/actions/custom/custom_action_services.h"

#include <array>
#include <mutex>

#include "core/actions/custom/context/action_context_server.h"
#include "core/actions/custom/com_based_action.h"
#include "core/actions/custom/custom_action_service.h"
#include "core/actions/custom/script_based_action.h"
#include "core/actions/custom/user_package_def.h"
#include "core/ioc/core_ioc.h"
#include "core/options/user_options_def.h"

namespace quillon {

namespace {

std::mutex& ImplClassLock() {
  static std::mutex lock;
  return lock;
}

std::array<TKWActionClass, 4>& ImplClasses() {
  static std::array<TKWActionClass, 4> classes;
  return classes;
}

// The options service finds a package's options definition through this; each call asks the
// current services, so the look-up never keeps a dropped service alive.
class TPackageOptionDefs final : public IKWCustomActionOptionDefs {
 public:
  std::shared_ptr<IKWUserOptionsView> GetOptionsDef(std::string_view optionTypeId) override {
    return TCoreCustomActions::Services()->FindOptionsDef(std::string(optionTypeId));
  }
};

}  // namespace

std::shared_ptr<IKWCustomActionServices> TCoreCustomActions::Services() {
  return TCoreIoC::Resolve<IKWCustomActionServices>();
}

TKWActionClass UserActionImplClass(TKWUserActionImplType kind) {
  const auto index = static_cast<size_t>(kind);
  std::lock_guard guard(ImplClassLock());
  return index < ImplClasses().size() ? ImplClasses()[index] : TKWActionClass{};
}

void SetUserActionImplClass(TKWUserActionImplType kind, TKWActionClass actionClass) {
  const auto index = static_cast<size_t>(kind);
  std::lock_guard guard(ImplClassLock());
  if (index < ImplClasses().size()) ImplClasses()[index] = actionClass;
}

void RegisterCustomActionServices() {
  TCoreIoCRegister::RegisterType<IKWCustomActionServices, TKWCustomActionServices>(true);
}

void InitCustomActionServices() {
  // The .NET kind is set by the .NET hosting once its runtime starts.
  RegisterScriptBasedAction();
  RegisterComBasedAction();
  SetCustomActionOptionDefs(std::make_shared<TPackageOptionDefs>());
  RegisterActionContextServer();
}

void ShutdownCustomActionServices() { TCoreIoC::ReleaseSingleton<IKWCustomActionServices>(); }

}  // namespace quillon
