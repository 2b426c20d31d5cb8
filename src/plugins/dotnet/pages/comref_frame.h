// The COM reference fixer's "Options" page: the project file with its browse button, the
// reference's name and the ProgID of a class of the type library.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TDotNetComRefFrame : public TPageModel {
 public:
  TDotNetComRefFrame();

  void BrowseProjectFile();
};

}  // namespace quillon
