// The "Read File" page of Read Text File: the file, whether its contents go into a variable
// and with escaped markers, and the advisory sharing switch.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TReadFileFrame : public TPageModel {
 public:
  TReadFileFrame();

  void BrowseFile();
};

}  // namespace quillon
