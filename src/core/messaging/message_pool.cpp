#include "core/messaging/message_pool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "core/messaging/spin_wait.h"

// GCC says it builds with the address sanitizer through a macro, clang through a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_POOL_POISONING 1
#endif
#endif

#if defined(QUILLON_POOL_POISONING)
#include <sanitizer/asan_interface.h>
#define QUILLON_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUILLON_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUILLON_POISON(p, n) ((void)(p), (void)(n))
#define QUILLON_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace quillon {

namespace {

constexpr std::size_t kGranule = TMessagePool::kAlignment;
constexpr std::align_val_t kLine{TMessagePool::kAlignment};
constexpr std::size_t kClasses = TMessagePool::kMaxPooledSize / kGranule;
// Blocks move between a thread and the shared store this many at a time, so the store's lock
// is taken once per batch rather than once per message.
constexpr std::size_t kBatch = 16;
// Batches the store keeps per size; beyond them released blocks go back to the allocator, so a
// burst does not pin its peak memory for good.
constexpr std::size_t kMaxStoredBatches = 256;

using TBatch = std::array<void*, kBatch>;

std::size_t ClassOf(std::size_t size) { return (size - 1) / kGranule; }
std::size_t ClassSize(std::size_t index) { return (index + 1) * kGranule; }

void FreeBlocks(void* const* blocks, std::size_t count, std::size_t size) {
  for (std::size_t i = 0; i < count; ++i) {
    QUILLON_UNPOISON(blocks[i], size);
    ::operator delete(blocks[i], kLine);
  }
}

// The store's locks are held for a few dozen instructions. A thread that finds one taken
// retries for about as long before it sleeps: a sleep and the wake that ends it cost far more
// than the hold, and stall a dispatcher thread long enough for its queue to back up.
class TBriefLock {
 public:
  void lock() {
    for (int round = 0; round < 128; ++round) {
      if (mutex_.try_lock()) return;
      CpuRelax();
    }
    mutex_.lock();
  }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

class TSharedStore {
 public:
  bool Take(std::size_t index, TBatch& batch) {
    Shelf& shelf = shelves_[index];
    std::lock_guard lock(shelf.lock);
    if (shelf.batches.empty()) return false;
    batch = shelf.batches.back();
    shelf.batches.pop_back();
    return true;
  }

  // False when the store is full; the caller keeps the blocks.
  bool Put(std::size_t index, const TBatch& batch) {
    Shelf& shelf = shelves_[index];
    std::lock_guard lock(shelf.lock);
    if (shelf.batches.size() >= kMaxStoredBatches) return false;
    shelf.batches.push_back(batch);
    return true;
  }

 private:
  // One lock a size, each on a line of its own: a message and the queue entries that carry it
  // come from different sizes, and threads moving one need not wait for the other.
  struct alignas(64) Shelf {
    TBriefLock lock;
    std::vector<TBatch> batches;
  };
  std::array<Shelf, kClasses> shelves_;
};

TSharedStore& Store() {
  // Never destroyed: threads may release messages while the process ends.
  static TSharedStore* const store = new TSharedStore();
  return *store;
}

// The blocks one thread holds, per size. Allocation and release touch only these, except when
// a list runs empty or full.
class TThreadCache {
 public:
  ~TThreadCache() {
    for (std::size_t index = 0; index < kClasses; ++index) {
      List& list = lists_[index];
      while (list.count >= kBatch) MoveBatchToStore(index);
      FreeBlocks(list.blocks.data(), list.count, ClassSize(index));
      list.count = 0;
    }
  }

  void* Allocate(std::size_t index) {
    List& list = lists_[index];
    if (list.count == 0) {
      TBatch batch;
      if (!Store().Take(index, batch)) return ::operator new(ClassSize(index), kLine);
      std::copy(batch.begin(), batch.end(), list.blocks.begin());
      list.count = kBatch;
    }
    void* block = list.blocks[--list.count];
    QUILLON_UNPOISON(block, ClassSize(index));
    return block;
  }

  void Release(void* block, std::size_t index) {
    // Poisoned while pooled: a message used after its release shows up under the sanitizer.
    QUILLON_POISON(block, ClassSize(index));
    List& list = lists_[index];
    if (list.count == list.blocks.size()) MoveBatchToStore(index);
    list.blocks[list.count++] = block;
  }

 private:
  struct List {
    std::array<void*, 2 * kBatch> blocks;
    std::size_t count = 0;
  };

  void MoveBatchToStore(std::size_t index) {
    List& list = lists_[index];
    TBatch batch;
    list.count -= kBatch;
    std::copy_n(list.blocks.begin() + static_cast<std::ptrdiff_t>(list.count), kBatch, batch.begin());
    if (!Store().Put(index, batch)) FreeBlocks(batch.data(), kBatch, ClassSize(index));
  }

  std::array<List, kClasses> lists_{};
};

// Set once the thread's cache is gone: what the thread still allocates or releases while it
// ends bypasses the pool. Plain data, so it outlives the cache.
thread_local bool cacheGone = false;

struct TCacheHolder {
  TThreadCache cache;
  ~TCacheHolder() { cacheGone = true; }
};

TThreadCache* ThreadCache() {
  if (cacheGone) return nullptr;
  thread_local TCacheHolder holder;
  return &holder.cache;
}

}  // namespace

void* TMessagePool::Allocate(std::size_t size) {
  if (size == 0 || size > kMaxPooledSize) return ::operator new(size, kLine);
  const std::size_t index = ClassOf(size);
  if (TThreadCache* cache = ThreadCache()) return cache->Allocate(index);
  return ::operator new(ClassSize(index), kLine);
}

void TMessagePool::Release(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0 || size > kMaxPooledSize) {
    ::operator delete(block, kLine);
    return;
  }
  if (TThreadCache* cache = ThreadCache()) {
    cache->Release(block, ClassOf(size));
  } else {
    ::operator delete(block, kLine);
  }
}

}  // namespace quillon
