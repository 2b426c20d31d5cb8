// The "Details" page of Write to Text File: the file, where the text goes, the text itself,
// and the encoding and mark of a new or replaced file.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TWriteToTextFileFrame : public TPageModel {
 public:
  TWriteToTextFileFrame();

  void BrowseFile();
};

}  // namespace quillon
