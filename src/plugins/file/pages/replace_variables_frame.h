// The "Replace Variables" page: where the template comes from, where the result goes, and
// how references are treated.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TReplaceVariablesFrame : public TPageModel {
 public:
  TReplaceVariablesFrame();

  void BrowseSourceFile();
  void BrowseDestinationFile();
};

}  // namespace quillon
