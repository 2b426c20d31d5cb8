// Delete Registry Key/Value: one value of a key, or the key itself with its subkeys when
// recursion is allowed.
#pragma once

#include <string>

#include "plugins/file/registry/custom_reg_action.h"

namespace quillon {

class TDeleteRegValueAction : public TCustomRegAction {
  QUILLON_ACTION(TDeleteRegValueAction, TCustomRegAction)

 public:
  static std::string GetActionName() { return "Delete Registry Key/Value"; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DeleteRegValue.html"; }
  int32_t GetHelpTopicID() override { return 1260; }
  uint32_t GetRegAccess() const override;

  bool GetDeleteKey() const { return deleteKey_; }
  void SetDeleteKey(bool value) { deleteKey_ = value; }
  bool GetRecursive() const { return recursive_; }
  void SetRecursive(bool value) { recursive_ = value; }

 protected:
  bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) override;
  std::string GetExtraDescription() override { return deleteKey_ ? std::string() : " - " + GetRegValueName(); }

 private:
  bool DoDeleteKey(TKWRegistry& registry);

  bool deleteKey_ = false;
  bool recursive_ = false;
};

}  // namespace quillon
