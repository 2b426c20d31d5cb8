#include "core/utils/lock_list.h"

#include <condition_variable>
#include <string>
#include <thread>

namespace quillon {

// A re-entrant lock whose whole state is guarded by the list's grab_lock_: a waiter sleeps on
// `released`, which gives grab_lock_ up, so waiting on one name never blocks the table, and
// no thread ever holds two mutexes at once.
struct TKWLockList::TLockRecord {
  std::condition_variable released;
  std::thread::id owner;  // none while free
  int depth = 0;          // re-entries of the owner
  int count = 0;          // holders and waiters, each Lock once
};

TKWLockList::TKWLockList() = default;

TKWLockList::~TKWLockList() {
  std::lock_guard guard(grab_lock_);
  lock_list_.clear();
}

void TKWLockList::Lock(std::string_view name) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(grab_lock_);
  auto found = lock_list_.find(name);
  if (found == lock_list_.end()) {
    found = lock_list_.emplace(std::string(name), std::make_unique<TLockRecord>()).first;
  }
  // The record stays in the table while its count includes this caller, however long the
  // caller waits.
  TLockRecord& record = *found->second;
  ++record.count;
  record.released.wait(guard, [&] { return record.depth == 0 || record.owner == self; });
  record.owner = self;
  ++record.depth;
}

void TKWLockList::Unlock(std::string_view name) {
  std::lock_guard guard(grab_lock_);
  auto found = lock_list_.find(name);
  if (found == lock_list_.end()) return;
  TLockRecord& record = *found->second;
  // Only the holder can give the lock up; anyone else's unlock would free it under the
  // holder's feet.
  if (record.depth == 0 || record.owner != std::this_thread::get_id()) return;
  --record.count;
  if (--record.depth == 0) {
    record.owner = std::thread::id();
    record.released.notify_one();
  }
  if (record.count == 0) lock_list_.erase(found);
}

int TKWLockList::Count(std::string_view name) const {
  std::lock_guard guard(grab_lock_);
  auto found = lock_list_.find(name);
  return found == lock_list_.end() ? 0 : found->second->count;
}

std::shared_ptr<IKWLockList> LockList() {
  static const std::shared_ptr<IKWLockList> list = std::make_shared<TKWLockList>();
  return list;
}

}  // namespace quillon
