// One action list: a named tree of actions under a root action, its parameters and its
// dependencies on other lists, persisted as "target" and cloned for each run that needs its
// own copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/contracts/target_interface.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class IRootAction;
class TKWAction;

class TTarget : public TSerializableObject, public ITarget {
  QUILLON_CLASS(TTarget, TSerializableObject)

 public:
  // A list whose TargetID is its new object ID, with a new root action and a parameters
  // namespace of scope vtParameters, stopped.
  TTarget();
  ~TTarget() override;

  // A list not in any collection, for one asynchronous branch: its parameters chain to
  // variableNamespace, its root has run once.
  static std::shared_ptr<TTarget> CreatePseudoTarget(const std::string& targetID,
                                                     const std::shared_ptr<IVariableNameSpace>& variableNamespace);

  std::string GetID() const override { return GetObjectID(); }
  void SetID(const std::string& value) override { SetObjectID(value); }
  std::string GetTargetID() const override;
  void SetTargetID(const std::string& value) override;
  const TIdText& GetIDText() const override { return ObjectIDText(); }
  TShortText GetTargetIDText() const override;
  uint32_t GetTargetIDChanges() const override { return targetIDChanges_.load(std::memory_order_acquire); }
  std::string GetListName() const override;
  void SetListName(const std::string& value) override;
  std::shared_ptr<IKWAction> GetRootAction() const override;
  bool GetIsMain() const override { return isMain_; }
  void SetIsMain(bool value) override { isMain_ = value; }
  bool ValidateActionList(const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
                          const std::shared_ptr<IKWActionValidateErrorList>& errorList) override;
  int32_t GetRunInstance() const override { return runInstance_; }
  void SetRunInstance(int32_t value) override { runInstance_ = value; }
  void IncRunInstance() override { ++runInstance_; }
  void Reset() override;
  bool GetIsPseudoActionList() const override { return isPseudo_; }
  bool GetIsIncluded() const override { return isIncluded_; }
  void SetIsIncluded(bool value) override { isIncluded_ = value; }
  std::shared_ptr<ITarget> Clone(const std::shared_ptr<ISerializable>& newRoot,
                                 const std::shared_ptr<IVariableNameSpace>& variableNS) override;
  std::shared_ptr<ITargetDependencies> GetDependencies() const override { return dependencies_; }
  TTargetState GetStatus() const override { return status_; }
  void SetStatus(TTargetState value) override { status_ = value; }
  int32_t GetActionCount() const override;
  std::string GetParentID() const override;
  void SetParentID(const std::string& value) override;
  std::string GetParentInstanceID() const override;
  void SetParentInstanceID(const std::string& value) override;
  void ReloadAllCustomActionsFromPackageDefs() override;
  std::shared_ptr<ITargetParametersCollection> GetParameters() const override { return parameters_; }
  bool HasActions() const override;
  std::shared_ptr<IKWAction> FindActionByID(const std::string& actionID) const override;
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& actionID) const override;
  void GenerateNewID() override;
  void ResetLocalVariablesForDesignTime() override;
  std::shared_ptr<IKWAction> FindActionByDescription(const std::string& description) const override;
  void Clear() override;
  void SetProject(const std::shared_ptr<IKWProject>& value) override;

  bool GetIsFailure() const { return isFailure_; }
  void SetIsFailure(bool value) { isFailure_ = value; }
  // Replaces the content of this list's own dependencies with value's items.
  void SetDependencies(const std::shared_ptr<ITargetDependencies>& value);

  // ISerializable: parameters (when any), the root action, the dependencies (when any).
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

 private:
  struct NoRootTag {};
  // The parts a clone replaces are left empty.
  explicit TTarget(NoRootTag);
  TKWAction& Root() const;
  void AttachParametersToRoot();

  mutable std::mutex textLock_;  // guards the texts below, which runners set while others read
  std::string targetID_;
  std::string name_;
  std::string parentID_;
  std::string parentInstanceID_;
  std::atomic<uint32_t> targetIDChanges_{0};  // raised once the new TargetID is in place

  std::shared_ptr<ISerializable> proxy_;  // a clone keeps the root it was made for alive
  std::shared_ptr<IRootAction> rootAction_;
  std::shared_ptr<IKWAction> oldRoot_;  // only while an old file is read
  std::shared_ptr<ITargetParametersCollection> parameters_;
  std::shared_ptr<ITargetDependencies> dependencies_;
  std::atomic<bool> isMain_{false};
  std::atomic<bool> isFailure_{false};
  std::atomic<TTargetState> status_{asStopped};
  std::atomic<int32_t> runInstance_{0};
  std::atomic<bool> isPseudo_{false};
  std::atomic<bool> isIncluded_{false};
};

}  // namespace quillon
