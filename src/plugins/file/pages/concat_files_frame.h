// The "Concat Files" page of Concatenate Files: the two sources, the destination and what
// happens when the destination exists.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TConcatFilesFrame : public TPageModel {
 public:
  TConcatFilesFrame();

  // The browse buttons: open dialogs for the sources, a save dialog for the destination.
  void BrowseSource1() { BrowseSource("edtSource1"); }
  void BrowseSource2() { BrowseSource("edtSource2"); }
  void BrowseDestination();

 private:
  void BrowseSource(const char* control);
};

}  // namespace quillon
