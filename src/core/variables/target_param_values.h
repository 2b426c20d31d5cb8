// The values one action list passes to the parameters of another it calls: per parameter the
// value text and, optionally, the caller's variable that receives the final value back.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/serialization/serializable_object.h"

namespace quillon {

class ITargetParamValue : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B4808350-4612-40A5-AC81-4CCB87AF8222}";

  virtual std::string GetVariableName() const = 0;
  virtual void SetVariableName(const std::string& value) = 0;
  virtual std::string GetValue() const = 0;
  virtual void SetValue(const std::string& value) = 0;
  virtual std::string GetOutVariableName() const = 0;
  virtual void SetOutVariableName(const std::string& value) = 0;
  // The value was expanded already from a text that read a secret; never stored.
  virtual bool GetHoldsSecret() const = 0;
  virtual void SetHoldsSecret(bool value) = 0;
};

using TTargetParamValues = std::vector<std::shared_ptr<ITargetParamValue>>;

class ITargetParamValueList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D0785748-5FC9-45FF-84BA-B3A8099866D7}";

  virtual int GetCount() const = 0;
  // Raises EListError for an index outside the list.
  virtual std::shared_ptr<ITargetParamValue> GetParameterValueItem(int index) const = 0;
  virtual void AddParamValue(const std::string& name, const std::string& value) = 0;
  virtual void Add(const std::shared_ptr<ITargetParamValue>& value) = 0;
  virtual void Remove(const std::shared_ptr<ITargetParamValue>& value) = 0;
  // Parameter names compare exactly, letter case included; -1 when absent.
  virtual int IndexOfName(std::string_view name) const = 0;
  virtual void Clear() = 0;
  virtual TTargetParamValues ToList() const = 0;
  // Takes the source's items themselves, not copies.
  virtual void Apply(const std::shared_ptr<ITargetParamValueList>& source) = 0;
};

class TTargetParamValue : public TSerializableObject, public ITargetParamValue {
  QUILLON_CLASS(TTargetParamValue, TSerializableObject)

 public:
  TTargetParamValue() = default;

  std::string GetVariableName() const override { return FVariableName; }
  void SetVariableName(const std::string& value) override { FVariableName = value; }
  std::string GetValue() const override { return FValue; }
  void SetValue(const std::string& value) override { FValue = value; }
  std::string GetOutVariableName() const override { return FOutVariableName; }
  void SetOutVariableName(const std::string& value) override { FOutVariableName = value; }
  bool GetHoldsSecret() const override { return FHoldsSecret; }
  void SetHoldsSecret(bool value) override { FHoldsSecret = value; }

 private:
  std::string FVariableName;
  std::string FValue;
  std::string FOutVariableName;
  bool FHoldsSecret = false;
};

class TTargetParamValueList : public TSerializableObject, public ITargetParamValueList {
  QUILLON_CLASS(TTargetParamValueList, TSerializableObject)

 public:
  TTargetParamValueList() = default;
  ~TTargetParamValueList() override;

  int GetCount() const override;
  std::shared_ptr<ITargetParamValue> GetParameterValueItem(int index) const override;
  void AddParamValue(const std::string& name, const std::string& value) override;
  void Add(const std::shared_ptr<ITargetParamValue>& value) override;
  void Remove(const std::shared_ptr<ITargetParamValue>& value) override;
  int IndexOfName(std::string_view name) const override;
  void Clear() override;
  TTargetParamValues ToList() const override;
  void Apply(const std::shared_ptr<ITargetParamValueList>& source) override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 private:
  TTargetParamValues FList;
};

// Registers both classes for project files ("target.argvalue", "target.argvalues").
void RegisterTargetParamValueTypes();

}  // namespace quillon
