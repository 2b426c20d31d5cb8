// The "Sort options" page of Sort Text List: a file or a text list, the order, and the
// variable that receives the sorted text.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TSortFrame : public TPageModel {
 public:
  TSortFrame();

  void BrowseFile();
};

}  // namespace quillon
