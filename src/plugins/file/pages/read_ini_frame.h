// The "Details" page of Read Ini File: file, section, value name, the variable that receives
// the value, its type and the default, and whether a text read is expanded.
#pragma once

#include "plugins/file/pages/ini_value_page.h"

namespace quillon {

class TReadIniFrame : public TIniValuePage {
 public:
  TReadIniFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // Expanding applies to text alone.
  void UpdateActions() override;
};

}  // namespace quillon
