#include "core/actions/action_service.h"

#include "core/actions/core_action_service.h"
#include "core/base/class_answer.h"
#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"

namespace quillon {

std::shared_ptr<ICoreActionService> ActionService() { return TCoreIoC::Resolve<ICoreActionService>(); }

std::shared_ptr<IActionServiceInternal> ActionServiceInternal() {
  std::shared_ptr<ICoreActionService> service = ActionService();
  if (auto registry = std::dynamic_pointer_cast<TCoreActionService>(service)) {
    // Shares ownership with the registry, so the part lives as long as the whole.
    return std::shared_ptr<IActionServiceInternal>(registry, &registry->Internal());
  }
  if (auto internal = Supports<IActionServiceInternal>(service)) return internal;
  throw EAssertionFailed("The action service does not support IActionServiceInternal");
}

// Asked once an action is loaded or run: the cast is remembered per class.
std::shared_ptr<ICoreActionImageManager> ActionImageManager() {
  return ClassCast<ICoreActionImageManager>(ActionService());
}

std::shared_ptr<ICoreCustomActionRegister> CustomActionRegister() {
  return Supports<ICoreCustomActionRegister>(ActionService());
}

namespace action_service {

void RegisterTypes() { TCoreIoCRegister::RegisterType<ICoreActionService, TCoreActionService>(true); }

void Shutdown() { TCoreIoC::ReleaseSingleton<ICoreActionService>(); }

}  // namespace action_service

}  // namespace quillon
