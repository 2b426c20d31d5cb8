// What the image actions raise of their own: a pack that cannot be opened.
#pragma once

#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EImagePackError, Exception);

}  // namespace quillon
