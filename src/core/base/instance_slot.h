// A process-wide object that tests or another back-end may put in place of the default one:
// the default is made on first use, and every read and swap goes through one lock.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace quillon {

template <class T>
class TInstanceSlot {
 public:
  // The object in place; when there is none, make() supplies it (called under the lock, so
  // concurrent first callers get the same object).
  template <class Make>
  std::shared_ptr<T> GetOrMake(Make&& make) {
    std::lock_guard guard(lock_);
    if (!instance_) instance_ = make();
    return instance_;
  }
  // The object in place, or none while nothing was made or put there.
  std::shared_ptr<T> Get() {
    std::lock_guard guard(lock_);
    return instance_;
  }
  // Puts instance in place (none empties the slot); answers the one it replaced.
  std::shared_ptr<T> Replace(std::shared_ptr<T> instance) {
    std::lock_guard guard(lock_);
    std::swap(instance_, instance);
    return instance;
  }
  // Empties the slot when it holds which; answers what it took out, so that the caller lets
  // go of it outside the lock.
  std::shared_ptr<T> TakeIf(const T* which) {
    std::lock_guard guard(lock_);
    return instance_.get() == which ? std::move(instance_) : nullptr;
  }

 private:
  std::mutex lock_;
  std::shared_ptr<T> instance_;
};

}  // namespace quillon
