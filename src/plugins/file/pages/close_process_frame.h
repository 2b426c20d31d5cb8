// The "Close Process" page: the process id, the optional time-out in seconds after which the
// process is terminated, and which request asks it to end.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TCloseProcessFrame : public TPageModel {
 public:
  TCloseProcessFrame();
};

}  // namespace quillon
