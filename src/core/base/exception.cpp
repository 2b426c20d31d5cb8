/*
 * Tells engine exceptions apart by dynamic_cast, keeping embedded NULs in their messages.
 */
#include "core/base/exception.h"

namespace quillon {

std::string ExceptionMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

}  // namespace quillon
