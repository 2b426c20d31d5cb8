/*
 * Keeps one process-wide service pointer behind a mutex and forwards the static calls to it. Each
 * forwarding call copies the pointer under the lock and calls the service after the lock is
 * released. The copy keeps a service alive through a running call even when SetWizardService
 * replaces it meanwhile, and a service may itself call back into these functions without blocking
 * on the mutex.
 */
#include "core/design/wizard_service.h"

#include <mutex>
#include <utility>

#include "core/base/reflection/class_info.h"

namespace quillon {
namespace {

std::mutex& ServiceMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out a reference to the shared slot, so callers must hold ServiceMutex while they use it.
// Being a local static, it is built on first use.
std::shared_ptr<IWizardService>& Installed() {
  static std::shared_ptr<IWizardService> service;
  return service;
}

std::shared_ptr<IWizardService> Service() {
  std::lock_guard lock(ServiceMutex());
  return Installed();
}

}  // namespace

void SetWizardService(std::shared_ptr<IWizardService> service) {
  std::lock_guard lock(ServiceMutex());
  Installed() = std::move(service);
}

void TCoreWizardService::DefineProjectVariable(const std::string& name, const std::string& groupName,
                                               const std::string& defaultValue) {
  if (auto service = Service()) service->DefineProjectVariable(name, groupName, defaultValue);
}

const TClassInfo& TCoreWizardService::GetActionClass(const std::string& actionName) {
  auto service = Service();
  const TClassInfo* found = service ? service->GetActionClass(actionName) : nullptr;
  // A missing service and an unknown action both end at the root class, so the returned reference
  // is valid in either case.
  return found ? *found : TObject::StaticClass();
}

std::vector<std::shared_ptr<IInterface>> TCoreWizardService::GetActionsOfType(const TClassInfo& actionClass) {
  auto service = Service();
  return service ? service->GetActionsOfType(actionClass) : std::vector<std::shared_ptr<IInterface>>{};
}

int32_t TCoreWizardService::InsertActionsInCurrentList(const std::vector<std::shared_ptr<IInterface>>& actions,
                                                       int32_t actionCount) {
  auto service = Service();
  return service ? service->InsertActionsInCurrentList(actions, actionCount) : 0;
}

void TCoreWizardService::MarkSelectedProjectAsModified() {
  if (auto service = Service()) service->MarkSelectedProjectAsModified();
}

void TCoreWizardService::RegisterWizardClass(const TClassInfo& wizardClass, const std::string& menuText,
                                             const std::string& text2, const std::string& text3, bool flag) {
  if (auto service = Service()) service->RegisterWizardClass(wizardClass, menuText, text2, text3, flag);
}

}  // namespace quillon
