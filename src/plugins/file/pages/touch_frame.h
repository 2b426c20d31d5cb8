// The "Details" page of Touch File(s): a pattern or a file set, the date and time to
// apply (from the page, the moment of the run or a variable), and which entries to touch.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TTouchFrame : public TPageModel {
 public:
  TTouchFrame();
  // Fills the file-set and variable lists before the controls are read.
  void ReadActionData(IKWAction& action) override;

  // The user ticked or cleared "Use now for date/time": ticking it returns the variable list
  // to its first entry.
  void UseNowClicked();
  // The user chose an entry of the variable list: any after the first clears "Use now".
  void VariableChosen();
  void BrowseFileSpec();
};

}  // namespace quillon
