#include "core/utils/deferred_packages.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace quillon {

namespace {

struct TDeferredState {
  // Recursive: a registration that looks something up while its package loads comes back in
  // on the loading thread and must not wait for itself.
  std::recursive_mutex lock;
  // Stays set until the load has ended, so that a look-up from another thread waits for it
  // instead of answering from a registry still filling.
  std::atomic<bool> pending{false};
  TDeferredPackageLoad load;
  bool loading = false;
};

TDeferredState& State() {
  // Never destroyed: a look-up can come from a thread that outlives static destruction.
  static auto* state = new TDeferredState;
  return *state;
}

}  // namespace

void DeferPackageLoad(TDeferredPackageLoad load) {
  TDeferredState& s = State();
  std::lock_guard guard(s.lock);
  s.load = std::move(load);
  s.pending.store(static_cast<bool>(s.load), std::memory_order_release);
}

bool DemandDeferredPackages() {
  TDeferredState& s = State();
  if (!s.pending.load(std::memory_order_acquire)) return false;
  std::lock_guard guard(s.lock);
  if (s.loading) return false;
  // Another thread loaded while this one waited.
  if (!s.load) return true;
  TDeferredPackageLoad load = std::exchange(s.load, nullptr);
  struct TEndLoad {
    TDeferredState& s;
    ~TEndLoad() {
      s.loading = false;
      s.pending.store(false, std::memory_order_release);
    }
  } end{s};
  s.loading = true;
  load();
  return true;
}

bool DeferredPackagesPending() { return State().pending.load(std::memory_order_acquire); }

}  // namespace quillon
