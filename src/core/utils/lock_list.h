// Named locks shared by the whole process: parallel branches of a run that report the same
// lock name run their actions one at a time.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/names.h"

namespace quillon {

class IKWLockList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BBEC0620-6834-48A5-A7DF-17F9806CB9F8}";

  // Waits until the calling thread holds the lock called `name` (any case); re-entrant.
  virtual void Lock(std::string_view name) = 0;
  // Leaves one Lock of the calling thread; nothing happens for a name the thread does not
  // hold.
  virtual void Unlock(std::string_view name) = 0;
};

// A name lives in the table only while some thread holds or waits for it.
class TKWLockList final : public IKWLockList {
 public:
  TKWLockList();
  ~TKWLockList() override;

  void Lock(std::string_view name) override;
  void Unlock(std::string_view name) override;

  // Threads holding or waiting for `name`, counted once per Lock; 0 when the name is not in
  // the table.
  int Count(std::string_view name) const;

 private:
  struct TLockRecord;

  mutable std::mutex grab_lock_;  // guards lock_list_ and every record
  NameMap<std::unique_ptr<TLockRecord>> lock_list_;
};

// The process-wide list of named locks.
std::shared_ptr<IKWLockList> LockList();

}  // namespace quillon
