// The "Details" page of Delete File(s): the pattern and the three check boxes.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TDeleteFilesFrame : public TPageModel {
 public:
  TDeleteFilesFrame();
  void BrowseSource();
};

}  // namespace quillon
