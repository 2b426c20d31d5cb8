// The "File Compare" page: the two files, what to compare them by, and the behaviour as four
// radio buttons standing for the Fail and Inverted pair.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TFileCompareFrame : public TPageModel {
 public:
  TFileCompareFrame();

  void BrowseFileA() { Browse("edtFileA"); }
  void BrowseFileB() { Browse("edtFileB"); }

 private:
  void Browse(const char* control);
};

}  // namespace quillon
