// The stored form of an action list's dependencies: one "target.dependency" per list depended
// on, with the parameter values passed to it, gathered in a "target.dependencies" node.
#pragma once

#include <memory>
#include <string>

#include "core/contracts/target_dependency_interface.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class TTargetDependency : public TSerializableObject, public ITargetDependency {
  QUILLON_CLASS(TTargetDependency, TSerializableObject)

 public:
  // Enabled, no reset of the chain, no target, an empty value list.
  TTargetDependency();
  // Takes params's value objects when params is given.
  TTargetDependency(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                    bool resetDependencyChain, bool enabled);

  bool GetEnabled() const override { return enabled_; }
  void SetEnabled(bool value) override { enabled_ = value; }
  bool GetResetDependencyChain() const override { return resetDependencyChain_; }
  void SetResetDependencyChain(bool value) override { resetDependencyChain_ = value; }
  std::string GetTargetID() const override { return targetID_; }
  void SetTargetID(const std::string& value) override { targetID_ = value; }
  std::shared_ptr<ITargetParamValueList> GetParams() const override { return params_; }
  void SetParams(const std::shared_ptr<ITargetParamValueList>& value) override;
  std::shared_ptr<ITargetDependency> Clone() const override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 private:
  std::string targetID_;
  std::shared_ptr<ITargetParamValueList> params_;
  bool resetDependencyChain_ = false;
  bool enabled_ = true;
};

class TTargetDependencies : public TSerializableObject, public ITargetDependencies {
  QUILLON_CLASS(TTargetDependencies, TSerializableObject)

 public:
  TTargetDependencies() = default;

  int GetCount() const override { return static_cast<int>(items_.size()); }
  TTargetDependencyList& GetItems() override { return items_; }
  // Raise EListError for a position outside the list.
  std::shared_ptr<ITargetDependency> GetItem(int index) const override;
  void SetItem(int index, const std::shared_ptr<ITargetDependency>& value) override;
  void Assign(const std::shared_ptr<ITargetDependencies>& value) override;
  int IndexOf(std::string_view targetID) const override;
  void Clear() override { items_.clear(); }
  void Delete(const std::shared_ptr<ITargetDependency>& value) override;
  void Add(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
           bool resetDependencyChain, bool enabled) override;
  std::shared_ptr<ITargetDependencies> Clone() const override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 private:
  TTargetDependencyList items_;
};

// Registers both classes for project files ("target.dependencies", "target.dependency").
void RegisterTargetDependencyTypes();

}  // namespace quillon
