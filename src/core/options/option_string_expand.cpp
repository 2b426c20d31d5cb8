/*
 * Keeps one process-wide factory behind a mutex; setting replaces it, and each request for an
 * expander runs a copy.
 */
#include "core/options/option_string_expand.h"

#include <mutex>
#include <utility>

namespace quillon {
namespace {

struct TFactorySlot {
  std::mutex Lock;
  TOptionStringExpandFactory Factory;
};

TFactorySlot& Slot() {
  static TFactorySlot slot;
  return slot;
}

}  // namespace

void SetOptionStringExpandFactory(TOptionStringExpandFactory factory) {
  std::lock_guard guard(Slot().Lock);
  Slot().Factory = std::move(factory);
}

std::shared_ptr<IStringExpand> NewOptionStringExpand() {
  TOptionStringExpandFactory factory;
  {
    // Copied under the lock but called after it, so a factory that calls
    // SetOptionStringExpandFactory does not deadlock.
    std::lock_guard guard(Slot().Lock);
    factory = Slot().Factory;
  }
  return factory ? factory() : nullptr;
}

}  // namespace quillon
