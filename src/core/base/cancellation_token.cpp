#include "core/base/cancellation_token.h"

namespace quillon {

void CancellationToken::Signal() {
  signalled_.store(true, std::memory_order_release);
  event_.SetEvent();
}

void CancellationToken::Clear() {
  event_.ResetEvent();
  signalled_.store(false, std::memory_order_release);
}

}  // namespace quillon
