// Exclusive use of a project object for one scope: taken through a project-object service on
// construction and given back on every way out of the scope.
#pragma once

#include <memory>
#include <string>

#include "core/serialization/project_object_list.h"

namespace quillon {

class TProjectObjectGuard {
 public:
  // Waits for the object's lock; Get() is empty when the service has no such object.
  TProjectObjectGuard(std::shared_ptr<IProjectObjectService> service, const std::string& name,
                      const std::string& category)
      : service_(std::move(service)),
        object_(service_ ? service_->AquireProjectObject(name, category) : nullptr) {}
  ~TProjectObjectGuard() { Release(); }
  TProjectObjectGuard(const TProjectObjectGuard&) = delete;
  TProjectObjectGuard& operator=(const TProjectObjectGuard&) = delete;

  const std::shared_ptr<IProjectObject>& Get() const { return object_; }
  explicit operator bool() const { return static_cast<bool>(object_); }

  // Gives the object back early; the guard then holds nothing.
  void Release() noexcept {
    if (!object_) return;
    try {
      service_->ReleaseObject(object_);
    } catch (...) {  // a destructor never throws; the lock table stays consistent either way
    }
    object_.reset();
  }

 private:
  std::shared_ptr<IProjectObjectService> service_;
  std::shared_ptr<IProjectObject> object_;
};

}  // namespace quillon
