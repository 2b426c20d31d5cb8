// The scripts of a package: a parameter, a script's ordered parameter list, and a script with
// its text, kind and the frame its language wraps around it for checking.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/actions/custom/definition_list.h"
#include "core/actions/custom/user_script_def.h"
#include "core/base/variant.h"

namespace quillon {

class TKWUserActionScriptParamDef final : public IKWUserActionScriptParamDef {
 public:
  TKWUserActionScriptParamDef(std::string name, TKWEventParamType direction);
  std::shared_ptr<IKWUserActionScriptParamDef> Clone() override;
  std::string GetName() override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  TVariant GetValue() override { return value_; }
  void SetValue(const TVariant& value) override { value_ = value; }
  TKWEventParamType GetParamType() override { return paramType_; }
  void SetParamType(TKWEventParamType value) override { paramType_ = value; }
  void SaveToXML(TXmlDocument& document, TXmlNode& parent) override;

 private:
  std::string name_;
  TKWEventParamType paramType_;
  TVariant value_;
};

class TKWUserActionScriptParamsDef final : public IKWUserActionScriptParamsDef {
 public:
  std::shared_ptr<IKWUserActionScriptParamsDef> Clone() override;
  int32_t GetCount() override { return params_.Count(); }
  std::shared_ptr<IKWUserActionScriptParamDef> GetParam(int32_t index) override { return params_.AtOrNil(index); }
  std::shared_ptr<IKWUserActionScriptParamDef> FindParam(std::string_view name) override;
  std::shared_ptr<IKWUserActionScriptParamDef> AddParam(const std::string& name, TKWEventParamType direction) override;
  void Remove(const std::shared_ptr<IKWUserActionScriptParamDef>& param) override { params_.Remove(param); }
  void RemoveByName(std::string_view name) override;

 private:
  TDefinitionList<IKWUserActionScriptParamDef> params_;
};

class TKWUserScriptDef final : public IKWUserScriptDef {
 public:
  // The parameter list comes from the service container.
  TKWUserScriptDef();
  explicit TKWUserScriptDef(std::string name);
  // Name, text, kind, valid flag and a deep copy of the parameters.
  TKWUserScriptDef(IKWUserScriptDef& source, bool scriptIsValid);

  std::shared_ptr<IKWUserScriptDef> Clone() override;
  std::string GetName() override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  std::string GetScript() override { return script_; }
  void SetScript(const std::string& value) override;
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  void LoadFromXML(TXmlNode& element) override;
  void Validate(TStringList& messages, const std::string& language) override;
  std::shared_ptr<IKWUserActionScriptParamsDef> GetParams() override { return params_; }
  TKWScriptType GetScriptType() override { return scriptType_; }
  void SetScriptType(TKWScriptType value) override { scriptType_ = value; }
  std::string GetScriptDefHeader(const std::string& language, const std::string& qualifier) override;
  std::string GetScriptDefFooter(const std::string& language) override;

  // Whether the text passed its syntax check since it last changed or was read.
  bool GetScriptIsValid() const { return scriptIsValid_; }
  void SetScriptIsValid(bool value) { scriptIsValid_ = value; }

 private:
  std::string script_;
  std::string name_;
  std::shared_ptr<IKWUserActionScriptParamsDef> params_;
  TKWScriptType scriptType_ = TKWScriptType::stFunction;
  bool scriptIsValid_ = false;
};

// A script type stored as its ordinal; one outside the enumeration reads as a function.
TKWScriptType ScriptTypeFromOrdinal(int ordinal);

}  // namespace quillon
