// The "Details" page of Shell Execute: the file (never a wildcard pattern), the verb from the
// shell's list, parameters, working folder and whether to wait. The file edit's hint shows the
// text expanded with the variables' default values.
#pragma once

#include <string>

#include "forms/pages/page_model.h"

namespace quillon {

class TKWShellExecuteFrame : public TPageModel, public IPropertyPageValidation {
 public:
  TKWShellExecuteFrame();

  // Refuses a file text with "*" or "?", telling the user why.
  bool Validate() override;
  void BrowseFileSpec();
  // The hint the file edit shows when the mouse rests on it.
  std::string FileSpecHint() const;
};

}  // namespace quillon
