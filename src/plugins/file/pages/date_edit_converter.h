// A date property shown in a date edit as "yyyy-mm-dd"; the time of day is dropped.
#pragma once

#include "forms/pages/page_binding.h"

namespace quillon {

// Writing a text that is no date raises EKWException naming it.
TPageConverter DateEditConverter();

}  // namespace quillon
