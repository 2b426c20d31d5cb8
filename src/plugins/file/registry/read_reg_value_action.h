// Read Registry Value: one value of a key into a project variable, by the value type.
#pragma once

#include <string>

#include "plugins/file/registry/custom_reg_action.h"

namespace quillon {

class TReadRegValueAction : public TCustomRegAction {
  QUILLON_ACTION(TReadRegValueAction, TCustomRegAction)

 public:
  static std::string GetActionName() { return "Read Registry Value"; }

  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ReadRegValue.html"; }
  int32_t GetHelpTopicID() override { return 1260; }

  const std::string& GetKWVariable() const { return variable_; }
  void SetKWVariable(const std::string& value) { variable_ = value; }

 protected:
  bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) override;
  std::string GetExtraDescription() override { return " " + GetRegValueName() + " into " + variable_; }

 private:
  std::string variable_;
};

}  // namespace quillon
