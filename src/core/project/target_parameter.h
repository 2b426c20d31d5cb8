// One typed parameter of an action list and the namespace that holds a list's parameters; both
// are stored in project files ("target.arg", "target.args").
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/contracts/target_parameter_interface.h"
#include "core/variables/namespace.h"
#include "core/variables/variable.h"

namespace quillon {

// The fields added here are guarded one by one, by an atomic or the lock, so one can be read while
// another thread sets it. Nothing guards them as a group: two reads in a row may come from
// different moments.
class TTargetParameter : public TCustomVariable, public ITargetParameter {
  QUILLON_CLASS(TTargetParameter, TCustomVariable)

 public:
  // A string parameter of scope vtParameters, display order 0.
  TTargetParameter();

  TTargetParamType GetParamType() const override { return FParamType; }
  // Sets the variable type as well, so the two stay in step.
  void SetParamType(TTargetParamType value) override;
  std::string GetReturnValueToVariable() const override;
  void SetReturnValueToVariable(const std::string& value) override;
  int32_t GetDisplayOrder() const override { return FDisplayOrder; }
  void SetDisplayOrder(int32_t value) override { FDisplayOrder = value; }

  // A parameter's scope is vtParameters whatever is set.
  TVariableScope GetVariableScope() const override { return TVariableScope::vtParameters; }
  void SetVariableScope(TVariableScope value) override;
  std::shared_ptr<IVariable> Clone() const override;

  // The DefaultValue property asks this to decide whether it is stored.
  bool StoresDefaultValue() const { return !GetIsPassword(); }

 private:
  std::atomic<TTargetParamType> FParamType{paString};
  // Mutable because the const getter locks it too. It guards the string below, which cannot be a
  // std::atomic like the other two fields.
  mutable std::mutex FReturnLock;
  std::string FReturnValueTo;
  std::atomic<int32_t> FDisplayOrder{0};
};

class TTargetParametersCollection : public TVariableNamespace, public ITargetParametersCollection {
  QUILLON_CLASS(TTargetParametersCollection, TVariableNamespace)

 public:
  // Named "TargetParameters".
  TTargetParametersCollection();
  ~TTargetParametersCollection() override;

  std::shared_ptr<ITargetParameter> AddNewParameter(const std::string& name) override;
  // Sets the parameter's scope to vtParameters before adding it. Null is ignored.
  void AddExistingParameter(const std::shared_ptr<ITargetParameter>& value) override;
  void RemoveParam(const std::shared_ptr<ITargetParameter>& value) override;
  std::shared_ptr<ITargetParameter> GetParamByName(std::string_view name) override;
  // Builds a new list on each call, so adding to or removing from the result does not alter the
  // collection.
  TTargetParameterList ToList() override;
  // Named "ClonedTargetParameters".
  std::shared_ptr<ITargetParametersCollection> Clone() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 protected:
  std::shared_ptr<TVariableNamespace> DoThreadSafeClone() override;
  // Gives an empty namespace of this class, so that a caller working with the base type still gets
  // a parameter collection.
  std::shared_ptr<TVariableNamespace> NewInstance() const override;
};

}  // namespace quillon
