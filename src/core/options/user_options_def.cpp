/*
 * Holds one process-wide pointer to the look-up, set and read under a mutex; a caller gets its own
 * shared reference, which stays valid when another look-up is installed later.
 */
#include "core/options/user_options_def.h"

#include <mutex>

namespace quillon {

namespace {

std::mutex& DefsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<IKWCustomActionOptionDefs>& Defs() {
  static std::shared_ptr<IKWCustomActionOptionDefs> defs;
  return defs;
}

}  // namespace

void SetCustomActionOptionDefs(std::shared_ptr<IKWCustomActionOptionDefs> defs) {
  std::lock_guard guard(DefsMutex());
  Defs() = std::move(defs);
}

std::shared_ptr<IKWCustomActionOptionDefs> CustomActionOptionDefs() {
  std::lock_guard guard(DefsMutex());
  return Defs();
}

}  // namespace quillon
