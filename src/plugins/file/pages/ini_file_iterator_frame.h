// The "Details" page of the Ini File Iterator: the ini file, whether sections or the entries of
// one section are iterated, and the variables that receive them.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TIniFileIteratorFrame : public TPageModel {
 public:
  TIniFileIteratorFrame();

  void ReadActionData(IKWAction& action) override;
  void BrowseIniFile();
};

}  // namespace quillon
