#include "platform/filesystem/linux_mode_look_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace quillon {

TEntryMode LookAtEntry(int folderFd, const std::string& name) {
  struct stat info {};
  if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {errno, 0};
  return {0, info.st_mode};
}

TModeBatch::TModeBatch(int folderFd, std::vector<std::string> names)
    : fd_(folderFd), names_(std::move(names)), slots_(std::make_unique<TSlot[]>(names_.size())) {}

TModeBatch::~TModeBatch() { ::close(fd_); }

TEntryMode& TModeBatch::Next() {
  const size_t next = next_.load(std::memory_order_relaxed);
  if (current_ != next) {
    // Looking again costs no more than waiting for the reader would.
    const TSlot& slot = slots_[next];
    mode_ = slot.Ready.load(std::memory_order_acquire) != 0 ? slot.Mode : LookAtEntry(fd_, names_[next]);
    current_ = next;
  }
  return mode_;
}

void TModeBatch::ReadAhead() {
  for (size_t index = 0; !closed_.load(std::memory_order_relaxed); ++index) {
    // An entry the caller has got to needs no look from here.
    index = std::max(index, next_.load(std::memory_order_relaxed));
    if (index >= names_.size()) return;
    slots_[index].Mode = LookAtEntry(fd_, names_[index]);
    slots_[index].Ready.store(1, std::memory_order_release);
  }
}

TModeReader::~TModeReader() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  added_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TModeReader::Add(std::shared_ptr<TModeBatch> batch) {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Serve(); });
      } catch (const std::system_error&) {
        return;
      }
    }
    batches_.push_back(std::move(batch));
  }
  added_.notify_one();
}

void TModeReader::Remove(const std::shared_ptr<TModeBatch>& batch) {
  std::lock_guard lock(mutex_);
  std::erase(batches_, batch);
}

void TModeReader::Serve() {
  std::unique_lock lock(mutex_);
  while (true) {
    added_.wait(lock, [this] { return ending_ || !batches_.empty(); });
    if (ending_) return;
    std::shared_ptr<TModeBatch> batch = std::move(batches_.front());
    batches_.pop_front();
    lock.unlock();
    batch->ReadAhead();
    batch.reset();  // its descriptor is closed outside the lock
    lock.lock();
  }
}

}  // namespace quillon
