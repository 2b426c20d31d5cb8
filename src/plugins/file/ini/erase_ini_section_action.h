// Erase Ini File Section: removes one whole section of an existing ini file.
#pragma once

#include <string>

#include "plugins/file/ini/ini_file_action.h"

namespace quillon {

class TEraseIniFileSectionAction : public TCustomIniFileAction {
  QUILLON_ACTION(TEraseIniFileSectionAction, TCustomIniFileAction)

 public:
  static std::string GetActionName() { return "Erase Ini File Section"; }

 protected:
  bool HasValueName() const override { return false; }
  bool Execute() override;
};

}  // namespace quillon
