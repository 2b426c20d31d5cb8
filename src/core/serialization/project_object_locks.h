// Exclusive use of project objects by the parallel branches of a run: one lock per object,
// keyed by the object's identity, that its holder may take again and any thread may give back.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace quillon {

class IProjectObject;

class TProjectObjectLocks {
 public:
  TProjectObjectLocks() = default;
  TProjectObjectLocks(const TProjectObjectLocks&) = delete;
  TProjectObjectLocks& operator=(const TProjectObjectLocks&) = delete;

  // Waits while another thread holds the object's lock, then takes it; the holding thread
  // takes it again at once and must give it back as often. The lock keeps the object alive
  // until its last holder gives it back. An empty object is ignored.
  void Acquire(const std::shared_ptr<IProjectObject>& object);
  // Gives back one hold of the object's lock, whichever thread took it, and wakes one waiter
  // once nobody holds it. False, and nothing changes, when the object's lock is not held.
  bool Release(const std::shared_ptr<IProjectObject>& object);
  // Whether a thread holds or waits for the object's lock.
  bool IsLocked(const std::shared_ptr<IProjectObject>& object);

 private:
  struct Entry {
    std::shared_ptr<IProjectObject> object;
    std::thread::id holder;
    int depth = 0;    // holds by the holder
    int waiters = 0;  // threads blocked in Acquire
    std::condition_variable released;
  };

  std::mutex mutex_;
  // An entry lives while its object is held or awaited.
  std::unordered_map<const void*, std::unique_ptr<Entry>> entries_;
};

}  // namespace quillon
