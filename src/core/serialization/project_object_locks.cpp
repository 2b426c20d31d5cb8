#include "core/serialization/project_object_locks.h"

#include "core/serialization/project_object.h"

namespace quillon {

namespace {

// The complete object, so two interfaces of one object share its lock.
const void* Identity(const std::shared_ptr<IProjectObject>& object) { return dynamic_cast<const void*>(object.get()); }

}  // namespace

void TProjectObjectLocks::Acquire(const std::shared_ptr<IProjectObject>& object) {
  if (!object) return;
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(mutex_);
  std::unique_ptr<Entry>& slot = entries_[Identity(object)];
  if (!slot) {
    slot = std::make_unique<Entry>();
    slot->object = object;
  }
  Entry& entry = *slot;  // stays put: other keys may be added while this thread waits
  if (entry.depth > 0 && entry.holder != self) {
    ++entry.waiters;
    entry.released.wait(guard, [&entry] { return entry.depth == 0; });
    --entry.waiters;
  }
  entry.holder = self;
  ++entry.depth;
}

bool TProjectObjectLocks::Release(const std::shared_ptr<IProjectObject>& object) {
  if (!object) return false;
  std::shared_ptr<IProjectObject> last;  // dropped after the mutex, in case it ends the object
  std::lock_guard guard(mutex_);
  auto found = entries_.find(Identity(object));
  if (found == entries_.end() || found->second->depth == 0) return false;
  Entry& entry = *found->second;
  if (--entry.depth > 0) return true;
  entry.holder = std::thread::id();
  if (entry.waiters > 0) {
    entry.released.notify_one();
  } else {
    last = std::move(entry.object);
    entries_.erase(found);
  }
  return true;
}

bool TProjectObjectLocks::IsLocked(const std::shared_ptr<IProjectObject>& object) {
  std::lock_guard guard(mutex_);
  return object && entries_.contains(Identity(object));
}

}  // namespace quillon
