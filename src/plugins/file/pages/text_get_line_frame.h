// The "Get Line Options" page of Get Text At Index: a file or a text list, which item, the
// separator, and the variable that receives the item.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TKWTextGetLineFrame : public TPageModel {
 public:
  static constexpr int kIndexItem = 1;
  static constexpr int kCustomSeparatorItem = 4;

  TKWTextGetLineFrame();

  // Shows the index only for "Index" and the character only for "Custom".
  void UpdateActions() override;
};

}  // namespace quillon
