// A script bound to an event of a control on a property page's form.
#pragma once

#include <memory>
#include <string>

#include "core/actions/custom/user_page_def.h"
#include "core/base/string_list.h"

namespace quillon {

// Control and event names, parameters and script text are held by value, so one object carries
// everything its binding needs.
class TKWUserActionControlEventDef final : public IKWUserActionControlEventDef {
 public:
  std::string GetControlName() override { return controlName_; }
  std::string GetName() override { return name_; }
  void SetControlName(const std::string& value) override { controlName_ = value; }
  void SetName(const std::string& value) override { name_ = value; }
  // Returns the stored list itself, not a copy: edits through the reference change this definition
  // at once, and the reference must not outlive the object.
  TStringList& GetParameters() override { return parameters_; }
  std::string GetScript() override { return script_; }
  void SetScript(const std::string& value) override;
  std::string GetScriptDefHeader(const std::string& language, const std::string& controlName) override;
  std::string GetScriptDefFooter(const std::string& language) override;
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  void LoadFromXML(TXmlNode& element) override;
  void Validate(TStringList& messages, const std::string& language) override;

  // Unlike the members above, this pair overrides nothing, so callers need the concrete type to
  // reach it.
  bool GetScriptIsValid() const { return scriptIsValid_; }
  void SetScriptIsValid(bool value) { scriptIsValid_ = value; }

 private:
  std::string name_;
  std::string controlName_;
  TStringList parameters_;
  std::string script_;
  // A new definition counts as not valid until the flag is set; changing either name leaves it
  // alone.
  bool scriptIsValid_ = false;
};

}  // namespace quillon
