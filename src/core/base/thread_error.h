// The failure of the thread and task layer: a call made on the wrong thread or in the wrong
// state, or a blocking call whose other side went away before answering.
#pragma once

#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EThreadError, Exception);

}  // namespace quillon
