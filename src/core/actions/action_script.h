// An action's named event script with its language, text, breakpoint lines and parameter
// block, and the parameter objects through which the engine passes values in and out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/base/variant.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class TScriptParam : public TObject, public IKWActionScriptParameter {
  QUILLON_CLASS(TScriptParam, TObject)

 public:
  TScriptParam() = default;
  TScriptParam(std::string name, TScriptParamType kind) : FName(std::move(name)), FParamType(kind) {}

  void SetName(const std::string& value) override { FName = value; }
  std::string GetName() const override { return FName; }
  void SetParamType(TScriptParamType value) override { FParamType = value; }
  TScriptParamType GetParamType() const override { return FParamType; }
  TVariant GetValue() const override { return FParamValue; }
  void SetValue(const TVariant& value) override { FParamValue = value; }
  std::string GetTypeName() const override { return FParamTypeName; }
  void SetTypeName(const std::string& value) override { FParamTypeName = value; }

 private:
  std::string FName;
  TScriptParamType FParamType = ptConst;
  TVariant FParamValue;
  std::string FParamTypeName;
};

class TScriptParams : public IKWActionScriptParams {
 public:
  int32_t GetCount() const override { return int32_t(FParams.size()); }
  std::shared_ptr<IKWActionScriptParameter> GetParam(int32_t index) const override;
  std::shared_ptr<IKWActionScriptParameter> GetParamByName(std::string_view name) const override;
  TScriptType GetScriptType() const override { return FScriptType; }
  void SetScriptType(TScriptType value) override { FScriptType = value; }
  std::shared_ptr<IKWActionScriptParameter> Add() override;
  std::shared_ptr<IKWActionScriptParameter> Add(const std::string& name, TScriptParamType kind) override;
  // An index outside the list is ignored.
  void Delete(int32_t index) override;
  void Clear() override { FParams.clear(); }

 private:
  std::vector<std::shared_ptr<IKWActionScriptParameter>> FParams;
  TScriptType FScriptType = stProcedure;
};

class TBuildScript : public TSerializableObject, public IKWActionScript {
  QUILLON_CLASS(TBuildScript, TSerializableObject)

 public:
  TBuildScript();

  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  std::string GetScript() const override { return FScript; }
  // One trailing CR LF goes: editors add it, and stored texts must not grow on each save.
  void SetScript(const std::string& value) override;
  std::string GetScriptLanguage() const override { return FScriptLanguage; }
  void SetScriptLanguage(const std::string& value) override { FScriptLanguage = value; }
  void AddBreakPoint(int32_t line) override;
  void RemoveBreakPoint(int32_t line) override;
  int32_t GetBreakPointCount() const override { return int32_t(FBreakPoints.size()); }
  // Raises EListError for an index outside the list.
  int32_t GetBreakPoint(int32_t index) const override;
  std::shared_ptr<IKWActionScriptParams> GetParams() const override { return FParams; }
  std::string GetBreakPointsStore() const override;
  void SetBreakPointsStore(const std::string& value) override;
  void ClearBreakPoints() override { FBreakPoints.clear(); }

 private:
  std::string FScript;
  std::string FScriptLanguage = "JavaScript";
  std::string FName;
  std::vector<int32_t> FBreakPoints;
  std::shared_ptr<IKWActionScriptParams> FParams;
};

std::shared_ptr<IKWActionScript> CreateScriptObject();

// Makes project readers and writers know scripts under "action.script".
void RegisterActionScriptTypes();

}  // namespace quillon
