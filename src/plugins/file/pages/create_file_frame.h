// The "Create Text File" page: where the file goes, whether it may replace one, its encoding
// and mark, and the text, one memo line per line.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TCreateFileFrame : public TPageModel {
 public:
  TCreateFileFrame();

  // The browse button: a save dialog for text files.
  void BrowseFile();
};

}  // namespace quillon
