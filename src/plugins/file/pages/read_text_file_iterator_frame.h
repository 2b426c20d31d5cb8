// The "Details" page of the File Contents Iterator: the loop variable and the text file.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TReadTextFileIteratorFrame : public TPageModel {
 public:
  TReadTextFileIteratorFrame();

  void ReadActionData(IKWAction& action) override;
  void BrowseFile();
};

}  // namespace quillon
