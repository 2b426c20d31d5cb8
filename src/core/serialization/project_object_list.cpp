#include "core/serialization/project_object_list.h"

#include <mutex>

namespace quillon {

namespace {

std::mutex& DesignLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<IProjectObjectDesignService>& DesignServices() {
  static std::shared_ptr<IProjectObjectDesignService> services;
  return services;
}

}  // namespace

std::shared_ptr<IProjectObjectDesignService> KWProjectObjectDesignServices() {
  std::lock_guard guard(DesignLock());
  return DesignServices();
}

void SetKWProjectObjectDesignServices(std::shared_ptr<IProjectObjectDesignService> services) {
  std::lock_guard guard(DesignLock());
  DesignServices() = std::move(services);
}

}  // namespace quillon
