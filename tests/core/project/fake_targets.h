// Action lists for tests of the project model, until the project tests can use the real ones:
// a list with a root action and dependencies, and a collection that keeps "Default" first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/root_action.h"
#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/project/project_interface.h"
#include "core/project/target_interfaces.h"
#include "core/serialization/serializable_object.h"

namespace quillon::testing {

class TFakeDependency : public ITargetDependency {
 public:
  explicit TFakeDependency(std::string id) : id_(std::move(id)) {}
  std::string GetTargetID() override { return id_; }
  void SetTargetID(const std::string& value) override { id_ = value; }

 private:
  std::string id_;
};

class TFakeDependencies : public ITargetDependencies {
 public:
  int GetCount() override { return int(items.size()); }
  std::shared_ptr<ITargetDependency> GetItem(int index) override { return items.at(std::size_t(index)); }
  std::vector<std::shared_ptr<ITargetDependency>> items;
};

class TFakeTarget : public TSerializableObject, public ITarget {
 public:
  explicit TFakeTarget(std::string name = "List") : name_(std::move(name)), targetID_(GetObjectID()) {}

  void GetChildren(const TSerializeChildProc& proc) override { proc(root); }
  std::string GetTargetID() override { return targetID_; }
  void SetTargetID(const std::string& value) { targetID_ = value; }
  std::string GetListName() override { return name_; }
  std::shared_ptr<IKWAction> GetRootAction() override { return root; }
  bool ValidateActionList(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                          const std::shared_ptr<IKWActionValidateErrorList>& errorList) override {
    return root->InternalValidate(appInstance, errorList, true);
  }
  void Reset() override { ++resets; }
  std::shared_ptr<ITargetDependencies> GetDependencies() override { return dependencies; }
  void ReloadAllCustomActionsFromPackageDefs() override {}
  bool HasActions() override { return root->GetChildActionCount() > 0; }
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string&) override { return nullptr; }
  void GenerateNewID() override {
    SetObjectID(NewGuidString());
    targetID_ = GetObjectID();
  }
  void ResetLocalVariablesForDesignTime() override {}
  void SetProject(const std::shared_ptr<IKWProject>& value) override { project = value; }

  std::shared_ptr<TRootAction> root = std::make_shared<TRootAction>();
  std::shared_ptr<TFakeDependencies> dependencies = std::make_shared<TFakeDependencies>();
  std::weak_ptr<IKWProject> project;
  int resets = 0;

 private:
  std::string name_;
  std::string targetID_;
};

class TFakeTargetCollection : public TSerializableObject, public ITargetCollection {
 public:
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override {
    auto target = std::dynamic_pointer_cast<ITarget>(child);
    if (!target) throw Exception("Attempting to add a non-list to ActionListCollection");
    if (SameText(target->GetListName(), "Default")) {
      std::erase_if(lists, [](const auto& list) { return SameText(list->GetListName(), "Default"); });
      lists.insert(lists.begin(), target);
    } else {
      lists.push_back(target);
    }
    if (auto bound = project.lock()) target->SetProject(bound);
  }
  int GetCount() override { return int(lists.size()); }
  std::shared_ptr<ITarget> GetListByIndex(int index) override { return lists.at(std::size_t(index)); }
  std::shared_ptr<ITarget> GetStartActionList() override {
    for (const auto& list : lists) {
      if (SameText(list->GetListName(), "Default")) return list;
    }
    return nullptr;
  }
  void Reset() override { lists = {std::make_shared<TFakeTarget>("Default")}; }
  void SetProject(const std::shared_ptr<IKWProject>& value) override {
    project = value;
    for (const auto& list : lists) list->SetProject(value);
  }
  void FixUpIds() override { ++fixUps; }

  std::vector<std::shared_ptr<ITarget>> lists;
  std::weak_ptr<IKWProject> project;
  int fixUps = 0;
};

inline void RegisterFakeTargetCollection() {
  TCoreIoCRegister::RegisterType<ITargetCollection, TFakeTargetCollection>(false);
}

}  // namespace quillon::testing
