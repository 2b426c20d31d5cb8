// A re-entrant lock that fills a whole 128-byte block, so two locks placed side by side never
// share a processor cache line and slow each other down.
#pragma once

#include <mutex>

namespace quillon {

class alignas(128) TCriticalSection {
 public:
  TCriticalSection() = default;
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;

  // The thread that holds the section may enter again; each Enter needs its Leave.
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

  // For std::lock_guard, std::unique_lock and std::scoped_lock.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

 private:
  std::recursive_mutex mutex_;
};

static_assert(sizeof(TCriticalSection) == 128);

}  // namespace quillon
