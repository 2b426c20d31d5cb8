// The "Create ISO Image" page: the ISO file, volume, file systems, the size limit, the file
// times and the boot image.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TCreateISOFrame : public TPageModel {
 public:
  TCreateISOFrame();

  // Both browse buttons open the ISO save dialog.
  void BrowseISOFile();
  void BrowseBootImage();

  static constexpr const char* kISOFilter = "ISO Image Files (*.iso)|*.ISO|All Files (*.*)|*.*";
};

}  // namespace quillon
