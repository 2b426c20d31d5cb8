// A project's action lists in list order, "Default" first: looked up by name or TargetID
// regardless of letter case, and temporarily replaced by a run's copies (PushTarget).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/contracts/target_interface.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class TTargetCollection : public TSerializableObject, public ITargetCollection {
  QUILLON_CLASS(TTargetCollection, TSerializableObject)

 public:
  TTargetCollection() = default;
  ~TTargetCollection() override;

  void PushTarget(const std::shared_ptr<ITarget>& target) override;
  void PopTarget(const std::shared_ptr<ITarget>& target) override;
  int32_t GetCount() const override { return static_cast<int32_t>(entries_.size()); }
  std::shared_ptr<ITarget> AddNewActionList(const std::string& name) override;
  void Insert(const std::shared_ptr<ITarget>& value, int32_t index) override;
  void RemoveActionList(const std::shared_ptr<ITarget>& value) override;
  std::shared_ptr<ITarget> GetListByIndex(int32_t index) const override;
  std::shared_ptr<ITarget> GetListByName(const std::string& name) const override;
  std::shared_ptr<ITarget> GetListByTargetID(const std::string& targetID) const override;
  std::shared_ptr<ITarget> GetStartActionList() const override { return GetListByName("Default"); }
  void Swap(int32_t index1, int32_t index2) override;
  void Reset() override;
  void SetProject(const std::shared_ptr<IKWProject>& value) override;
  void FixUpIds() override;
  void Add(const std::shared_ptr<ITarget>& value) override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  // Renames the start lists read after the first one.
  void Loaded() override;

 private:
  struct Entry {
    std::string targetID;
    std::shared_ptr<ITarget> target;
  };
  int32_t IndexOfTargetID(const std::string& targetID) const;
  // The project while it lives; empty when none is set.
  std::shared_ptr<IKWProject> Project() const { return project_.lock(); }
  void BindToProject(const std::shared_ptr<ITarget>& target, bool setProject) const;
  void RemoveAll();
  // prefix followed by the lowest number from 1 that no list's name holds.
  std::string FreeListName(const std::string& prefix) const;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::shared_ptr<ITarget>> pushed_;  // replaced lists by TargetID
  std::weak_ptr<IKWProject> project_;
  // A "Default" list was read into the collection since it was made or reset.
  bool defaultRead_ = false;
  // Start lists read after the first; they get free names once the whole collection is read.
  std::vector<std::shared_ptr<ITarget>> laterDefaults_;
};

// Registers the action-list classes for project files, the conversion from the former type
// name of parameter types, and ITarget and ITargetCollection with the service container.
void RegisterTargetTypes();

}  // namespace quillon
