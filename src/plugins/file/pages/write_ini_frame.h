// The "Details" page of Write Ini File and Erase Ini File Section: file and section for both;
// for Write also the value name, the typed new value and the two write options, which the
// page hides for Erase.
#pragma once

#include "plugins/file/pages/ini_value_page.h"

namespace quillon {

class TWriteIniFrame : public TIniValuePage {
 public:
  TWriteIniFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
};

}  // namespace quillon
