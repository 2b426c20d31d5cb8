// The "Details" page of the deprecated Text Replace: the file and the copy to write, whether
// variables and text are replaced, and how the text is searched.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TfrmTextReplace : public TPageModel {
 public:
  TfrmTextReplace();

  void BrowseFile();
  void BrowseNewFile();
};

}  // namespace quillon
