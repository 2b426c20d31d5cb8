// What an Include Project action hands the included project: per entry a name (a parameter of
// the list it runs, or a variable of the included project), a value and, optionally, the host
// variable that receives the parameter's final value. Stored as "projectparameter" children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/string_list.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class IProjectParameter : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{724EE035-C54E-429C-ABA9-4D0BB6A0FA30}";

  // Copies name, value and output variable.
  virtual void Assign(const std::shared_ptr<IProjectParameter>& source) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetValue() = 0;
  virtual void SetValue(const std::string& value) = 0;
  virtual std::string GetOutVariableName() const = 0;
  virtual void SetOutVariableName(const std::string& value) = 0;
};

class IProjectParameterCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D17A9961-1E79-4D05-A2E1-4C155F9CCC9E}";

  // None for an index outside the collection.
  virtual std::shared_ptr<IProjectParameter> GetParamByIndex(int index) const = 0;
  virtual void SetParamByIndex(int index, const std::shared_ptr<IProjectParameter>& value) = 0;
  virtual void Add(const std::shared_ptr<IProjectParameter>& value) = 0;
  virtual std::shared_ptr<IProjectParameter> Add(const std::string& name, const std::string& value,
                                                 const std::string& outVariableName) = 0;
  virtual void Clear() = 0;
  virtual int Count() const = 0;
  // A deep copy: every parameter of the source is copied into a new one.
  virtual void Assign(const std::shared_ptr<IProjectParameterCollection>& source) = 0;
};

class TProjectParameter : public TSerializableObject, public IProjectParameter {
  QUILLON_CLASS(TProjectParameter, TSerializableObject)

 public:
  void Assign(const std::shared_ptr<IProjectParameter>& source) override;
  std::string GetName() const override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  // Older projects stored the value as lines (ValueLines); they count while StrValue is empty.
  std::string GetValue() override;
  void SetValue(const std::string& value) override { strValue_ = value; }
  std::string GetOutVariableName() const override { return outVariableName_; }
  void SetOutVariableName(const std::string& value) override { outVariableName_ = value; }

  // The stored forms.
  std::string GetStrValue() const { return strValue_; }
  TStringList ValueLines;

 private:
  std::string name_;
  std::string strValue_;
  std::string outVariableName_;
};

class TProjectParameterCollection : public TSerializableObject, public IProjectParameterCollection {
  QUILLON_CLASS(TProjectParameterCollection, TSerializableObject)

 public:
  std::shared_ptr<IProjectParameter> GetParamByIndex(int index) const override;
  void SetParamByIndex(int index, const std::shared_ptr<IProjectParameter>& value) override;
  void Add(const std::shared_ptr<IProjectParameter>& value) override;
  std::shared_ptr<IProjectParameter> Add(const std::string& name, const std::string& value,
                                         const std::string& outVariableName) override;
  void Clear() override { params_.clear(); }
  int Count() const override { return static_cast<int>(params_.size()); }
  void Assign(const std::shared_ptr<IProjectParameterCollection>& source) override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 private:
  std::vector<std::shared_ptr<IProjectParameter>> params_;
};

// "projectparameter" and "projectparametercollection" with the serialization registry.
void RegisterProjectParameterTypes();

}  // namespace quillon
