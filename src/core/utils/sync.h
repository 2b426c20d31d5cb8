// Non-blocking entry into an object's monitor, for code that must never wait on an object
// another thread may be working on (or tearing down).
#pragma once

#include <memory>

namespace quillon {

// Objects with a monitor expose it as Monitor() (TWeakReferencedObject does).
template <class T>
concept HasMonitor = requires(const T& object) { object.Monitor().try_lock(); };

// False for no object; otherwise tries the object's monitor without waiting. On true the
// caller holds the monitor and leaves it with Monitor().unlock().
template <HasMonitor T>
bool SafeMonitorTryEnter(const T* object) {
  return object != nullptr && object->Monitor().try_lock();
}

template <HasMonitor T>
bool SafeMonitorTryEnter(const std::shared_ptr<T>& object) {
  return SafeMonitorTryEnter(object.get());
}

}  // namespace quillon
