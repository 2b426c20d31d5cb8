// A project's object list and project-object service as the project model offers them: the
// own objects, the including project's service to fall back on, and the per-object locks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "core/serialization/project_object.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/project_object_locks.h"

namespace quillon::testing {

class TFakeProjectObjects : public IProjectObjectList,
                            public IKWProjectObjectListPrvIntf,
                            public IProjectObjectService {
 public:
  std::vector<std::shared_ptr<IProjectObject>> objects;
  std::shared_ptr<IProjectObjectService> root;  // the including project's service, if any

  int Get_Count() override { return int(objects.size()); }
  int GetCount() override { return Get_Count(); }
  std::shared_ptr<IProjectObject> FindObjectByName(const std::string& name) override {
    for (const auto& o : objects) {
      if (SameText(o->Get_Name(), name)) return o;
    }
    return nullptr;
  }
  std::shared_ptr<IProjectObject> ProjectObjects(int index) override {
    return index >= 0 && index < Get_Count() ? objects[std::size_t(index)] : nullptr;
  }
  void AddObject(const std::shared_ptr<IProjectObject>& object) override { objects.push_back(object); }
  void DeleteObject(const std::string& name, const std::string& category) override {
    std::erase(objects, GetObjectByName(name, category));
  }
  std::shared_ptr<IProjectObject> GetObjectByName(const std::string& name, const std::string& category) override {
    for (const auto& o : objects) {
      if (SameText(o->Get_Name(), name) && SameText(o->Get_Category(), category)) return o;
    }
    return nullptr;
  }
  void Clear() override { objects.clear(); }
  void ResetObjects() override {
    for (const auto& o : objects) o->Reset();
  }
  bool IsDuplicateObject(const std::string& name, const std::string& category) override {
    return !name.empty() && GetObjectByName(name, category) != nullptr;
  }
  std::shared_ptr<IProjectObject> AquireObject(const std::string& name, const std::string& category) override {
    auto found = GetObjectByName(name, category);
    if (found) locks_.Acquire(found);
    return found;
  }

  void RegisterObject(const std::shared_ptr<IProjectObject>& object) override { AddObject(object); }
  void UnRegisterObject(const std::shared_ptr<IProjectObject>& object) override {
    DeleteObject(object->Get_Name(), object->Get_Category());
  }
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) override {
    if (auto found = GetObjectByName(name, category)) return found;
    return root ? root->GetRegisteredObject(name, category) : nullptr;
  }
  std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) override {
    if (auto found = AquireObject(name, category)) return found;
    return root ? root->AquireProjectObject(name, category) : nullptr;
  }
  void ReleaseObject(const std::shared_ptr<IProjectObject>& object) override {
    for (const auto& o : objects) {
      if (o == object) locks_.Release(object);
    }
    if (root) root->ReleaseObject(object);
  }

 private:
  TProjectObjectLocks locks_;
};

}  // namespace quillon::testing
