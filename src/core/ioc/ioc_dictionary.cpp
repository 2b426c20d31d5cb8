/*
 * Keeps the process-wide dictionary behind one atomic pointer, published by compare-and-swap on
 * first use, beside a generation counter that each clean-up raises. The map owns the records and
 * callers get plain pointers; nothing here removes a single record, so those pointers hold until
 * the clean-up.
 */
#include "core/ioc/ioc_dictionary.h"

#include <atomic>
#include <utility>

#include "core/ioc/ioc_registration.h"

namespace quillon {

namespace {
std::atomic<TIoCDictionary*> gDictionary{nullptr};
std::atomic<std::uint64_t> gGeneration{1};
}  // namespace

TIoCDictionary::TIoCDictionary() = default;
// Defined here, where TIoCRegistration is a complete type, because the map's unique_ptrs must be
// able to delete it.
TIoCDictionary::~TIoCDictionary() = default;

bool TIoCDictionary::Add(std::string key, std::unique_ptr<TIoCRegistration> record) {
  std::lock_guard guard(recordsLock_);
  return records_.try_emplace(std::move(key), std::move(record)).second;
}

TIoCRegistration* TIoCDictionary::Find(std::string_view key) const {
  std::lock_guard guard(recordsLock_);
  auto found = records_.find(key);
  return found == records_.end() ? nullptr : found->second.get();
}

std::string IocKey(std::string_view interfaceIid, std::string_view name) {
  std::string key(interfaceIid);
  if (!name.empty()) {
    key += '_';
    // IID "{A}" with the name "Main" gives "{A}_main".
    key += LowerAscii(name);
  }
  return key;
}

TIoCDictionary& IocContainerInfo() {
  if (TIoCDictionary* existing = gDictionary.load(std::memory_order_acquire)) return *existing;
  auto fresh = std::make_unique<TIoCDictionary>();
  TIoCDictionary* expected = nullptr;
  // On failure the exchange writes the winner's pointer into `expected`, and its acquire order
  // makes that dictionary's contents visible to this thread.
  if (gDictionary.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
    return *fresh.release();
  }
  return *expected;  // another thread published first; ours is freed
}

void IocContainerCleanUp() {
  // Detached before anything is freed, so that IocContainerInfo can't hand out the dictionary
  // being destroyed.
  std::unique_ptr<TIoCDictionary> dictionary(gDictionary.exchange(nullptr, std::memory_order_acq_rel));
  // Invalidate remembered records before they are freed. Singleton destructors that run below
  // and use the container find it empty.
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
  dictionary.reset();
}

std::uint64_t IocContainerGeneration() { return gGeneration.load(std::memory_order_acquire); }

}  // namespace quillon
