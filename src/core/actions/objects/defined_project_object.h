// The named project object a define action owns as its stored child (a list, a property set, a
// file set): keeps the object's name in step with the action's and its registration with the project.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/actions/base_action.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serializable.h"

namespace quillon {

// TObject is the object's interface, derived from IProjectObject. The owning action holds this
// as a member; its project's object service is the one registered with (none outside a project).
template <class TObject>
class TDefinedProjectObject {
 public:
  TDefinedProjectObject(const TKWAction& owner, std::string_view category, std::shared_ptr<TObject> object = nullptr)
      : owner_(owner), category_(category), object_(std::move(object)) {}

  const std::string& Name() const { return name_; }
  const std::shared_ptr<TObject>& Object() const { return object_; }
  void Drop() { object_.reset(); }

  // A name another object of the category already has gets "Copy_of_" in front, as often as
  // needed; an empty name is ignored. Outside a project the name is taken as it stands.
  void SetName(const std::string& value) {
    if (value.empty()) return;
    auto service = owner_.GetProjectObjectService();
    if (service && value != name_ && service->IsDuplicateObject(value, category_)) {
      auto held = std::move(object_);
      if (held) service->UnRegisterObject(held);
      SetName("Copy_of_" + value);
      object_ = std::move(held);
      if (object_) {
        object_->Set_Name(name_);
        service->RegisterObject(object_);
      }
      return;
    }
    name_ = value;
    if (object_) object_->Set_Name(value);
  }

  void ReportChild(const TSerializeChildProc& proc) const {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(object_)) proc(child);
  }

  // A loaded child of the object's type becomes the object, named and registered; false for
  // any other child.
  bool Adopt(const std::shared_ptr<ISerializable>& child) {
    auto object = std::dynamic_pointer_cast<TObject>(child);
    if (!object) return false;
    object_ = std::move(object);
    object_->Set_Name(name_);
    if (auto service = owner_.GetProjectObjectService()) service->RegisterObject(object_);
    return true;
  }

  // After loading: a project file that stores no object keeps the one made with the action,
  // which must be found by name too. An unnamed object is registered only when asked.
  void Loaded(bool registerUnnamed = false) {
    if (!object_) return;
    object_->Set_Name(name_);
    auto service = owner_.GetProjectObjectService();
    if (service && (registerUnnamed || !name_.empty()) && !service->GetRegisteredObject(name_, category_)) {
      service->RegisterObject(object_);
    }
  }

  // For the owner's destructor: the project may be going away with the action, and there is
  // nobody left to tell of a failure.
  void Unregister() noexcept {
    if (!object_) return;
    try {
      if (auto service = owner_.GetProjectObjectService()) service->UnRegisterObject(object_);
    } catch (...) {
    }
  }

 private:
  const TKWAction& owner_;
  std::string category_;
  std::string name_;
  std::shared_ptr<TObject> object_;
};

}  // namespace quillon
