// A package script definition for engine tests: name, text, kind and parameters, nothing else.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/custom/user_script_def.h"
#include "core/base/names.h"
#include "core/base/variant.h"

namespace quillon::testing {

// A plain holder of name, kind and value. The value is an empty variant until SetValue is called,
// and saving to XML writes nothing.
class TFakeUserScriptParam final : public IKWUserActionScriptParamDef {
 public:
  TFakeUserScriptParam(std::string name, TKWEventParamType type) : name_(std::move(name)), type_(type) {}
  // The copy is independent: changing its value later leaves this parameter alone.
  std::shared_ptr<IKWUserActionScriptParamDef> Clone() override {
    auto copy = std::make_shared<TFakeUserScriptParam>(name_, type_);
    copy->value_ = value_;
    return copy;
  }
  std::string GetName() override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  TVariant GetValue() override { return value_; }
  void SetValue(const TVariant& value) override { value_ = value; }
  TKWEventParamType GetParamType() override { return type_; }
  void SetParamType(TKWEventParamType value) override { type_ = value; }
  void SaveToXML(TXmlDocument&, TXmlNode&) override {}

 private:
  std::string name_;
  TKWEventParamType type_;
  TVariant value_;
};

// Keeps parameters in the order they were added and shares ownership of them with callers.
class TFakeUserScriptParams final : public IKWUserActionScriptParamsDef {
 public:
  // Copying the collection is not supported: the result is null, so a caller must not use it
  // unchecked.
  std::shared_ptr<IKWUserActionScriptParamsDef> Clone() override { return nullptr; }
  int32_t GetCount() override { return static_cast<int32_t>(params_.size()); }
  // An index below zero or past the end gives null instead of an error.
  std::shared_ptr<IKWUserActionScriptParamDef> GetParam(int32_t index) override {
    return index >= 0 && index < GetCount() ? params_[static_cast<std::size_t>(index)] : nullptr;
  }
  // The first match in insertion order wins, and an unknown name gives null.
  std::shared_ptr<IKWUserActionScriptParamDef> FindParam(std::string_view name) override {
    for (auto& param : params_) {
      if (SameText(param->GetName(), name)) return param;
    }
    return nullptr;
  }
  // Names are not checked for duplicates: a second parameter of the same name is appended, but
  // FindParam keeps returning the first. The stored object itself is returned, so a chained
  // SetValue changes what an engine will read.
  std::shared_ptr<IKWUserActionScriptParamDef> AddParam(const std::string& name, TKWEventParamType type) override {
    params_.push_back(std::make_shared<TFakeUserScriptParam>(name, type));
    return params_.back();
  }
  // Both removals do nothing, so the count never shrinks.
  void Remove(const std::shared_ptr<IKWUserActionScriptParamDef>&) override {}
  void RemoveByName(std::string_view) override {}

 private:
  std::vector<std::shared_ptr<IKWUserActionScriptParamDef>> params_;
};

// Holds the script in memory only: loading, saving and validating do nothing, and Validate adds no
// messages. The kind is stored unchecked, which lets a test hand an engine one it does not
// support.
class TFakeUserScriptDef final : public IKWUserScriptDef {
 public:
  TFakeUserScriptDef(std::string name, std::string script, TKWScriptType type)
      : name_(std::move(name)), script_(std::move(script)), type_(type) {}
  std::shared_ptr<IKWUserScriptDef> Clone() override { return nullptr; }
  std::string GetName() override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  std::string GetScript() override { return script_; }
  void SetScript(const std::string& value) override { script_ = value; }
  void SaveToXML(TXmlDocument&, TXmlNode*) override {}
  void LoadFromXML(TXmlNode&) override {}
  void Validate(TStringList&, const std::string&) override {}
  // Returns the same collection on every call, so a value an engine writes back is visible to the
  // test that kept the definition.
  std::shared_ptr<IKWUserActionScriptParamsDef> GetParams() override { return params_; }
  TKWScriptType GetScriptType() override { return type_; }
  void SetScriptType(TKWScriptType value) override { type_ = value; }
  // Header and footer are empty whatever the arguments, so the definition adds no text of its own
  // around the script.
  std::string GetScriptDefHeader(const std::string&, const std::string&) override { return {}; }
  std::string GetScriptDefFooter(const std::string&) override { return {}; }

 private:
  std::string name_;
  std::string script_;
  TKWScriptType type_;
  std::shared_ptr<TFakeUserScriptParams> params_ = std::make_shared<TFakeUserScriptParams>();
};

}  // namespace quillon::testing
