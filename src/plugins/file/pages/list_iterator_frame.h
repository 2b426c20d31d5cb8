// The two pages of the List Iterator: "Details" (the items, the loop variable, skipping blank
// items, the variable editor) and "List Separator" (what splits the items).
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TListIteratorFrame : public TPageModel {
 public:
  TListIteratorFrame();

  void ReadActionData(IKWAction& action) override;
  // The button beside the memo.
  void ShowVariables();
};

class TListIteratorSeparatorFrame : public TPageModel {
 public:
  TListIteratorSeparatorFrame();
};

}  // namespace quillon
