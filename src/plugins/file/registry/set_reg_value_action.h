// Set Registry Value: writes one value of a key by the value type, making the key when asked.
#pragma once

#include <string>

#include "plugins/file/registry/custom_reg_action.h"

namespace quillon {

class TSetRegValueAction : public TCustomRegAction {
  QUILLON_ACTION(TSetRegValueAction, TCustomRegAction)

 public:
  static std::string GetActionName() { return "Set Registry Value"; }

  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\SetRegValue.html"; }
  int32_t GetHelpTopicID() override { return 1260; }
  uint32_t GetRegAccess() const override;

  const std::string& GetRegValue() const { return regValue_; }
  void SetRegValue(const std::string& value) { regValue_ = value; }
  bool GetAllowCreateKey() const { return allowCreateKey_; }
  void SetAllowCreateKey(bool value) { allowCreateKey_ = value; }

 protected:
  bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) override;
  std::string GetExtraDescription() override { return " " + GetRegValueName() + " => " + regValue_; }

 private:
  std::string regValue_;
};

}  // namespace quillon
