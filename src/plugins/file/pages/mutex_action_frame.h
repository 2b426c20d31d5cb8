// The "Lock/Mutex" page of Mutex/Lock File: a lock file (created when missing, deleted on
// release) or a machine-wide mutex name; the controls of the other mode are disabled. The
// time-out is edited in the inspector.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TMutexActionFrame : public TPageModel {
 public:
  TMutexActionFrame();

  // The "..." button beside the file path.
  void BrowseFileName();
};

}  // namespace quillon
