// The modes of a folder's entries looked at on a thread of their own, ahead of a caller that
// deletes the entries in order, so that the look at each one leaves the deleting thread's path.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillon {

// What a look at one entry found: the errno value of a failed look, else the entry's mode
// (links not followed).
struct TEntryMode {
  int Error = 0;
  mode_t Mode = 0;
};

// A look at name within the folder open as folderFd, now.
TEntryMode LookAtEntry(int folderFd, const std::string& name);

// One folder's names, looked at by the reader ahead of the caller; a name the reader has not
// looked at yet when the caller gets to it the caller looks at itself, so it never waits. The
// batch holds a descriptor of its own for the folder, so the reader may outlast the caller's.
class TModeBatch {
 public:
  // Takes folderFd.
  TModeBatch(int folderFd, std::vector<std::string> names);
  ~TModeBatch();
  TModeBatch(const TModeBatch&) = delete;
  TModeBatch& operator=(const TModeBatch&) = delete;

  // The caller's side, from one thread. IsNext tells whether name is the next entry; Next is
  // its mode, the same until Advance moves on to the following entry.
  bool IsNext(const std::string& name) const {
    const size_t next = next_.load(std::memory_order_relaxed);
    return next < names_.size() && names_[next] == name;
  }
  TEntryMode& Next();
  void Advance() { next_.store(next_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
  // The caller is done: the reader need look no further.
  void Close() { closed_.store(true, std::memory_order_relaxed); }

  // The reader's side: looks at the names ahead of the caller until none is left or the batch
  // is closed.
  void ReadAhead();

 private:
  struct TSlot {
    std::atomic<uint32_t> Ready{0};
    TEntryMode Mode;  // the reader's, until Ready
  };

  const int fd_;
  const std::vector<std::string> names_;
  const std::unique_ptr<TSlot[]> slots_;
  std::atomic<size_t> next_{0};  // the caller's position
  size_t current_ = SIZE_MAX;    // the entry whose mode mode_ holds
  TEntryMode mode_;
  std::atomic<bool> closed_{false};
};

// The thread that reads batches ahead, one after the other, for every folder of one walk. It
// starts with the first batch and ends when the walk lets go of it.
class TModeReader {
 public:
  TModeReader() = default;
  ~TModeReader();
  TModeReader(const TModeReader&) = delete;
  TModeReader& operator=(const TModeReader&) = delete;

  // Where no thread can be started, the caller looks at every entry itself.
  void Add(std::shared_ptr<TModeBatch> batch);
  // Drops a closed batch the reader has not begun, with its descriptor.
  void Remove(const std::shared_ptr<TModeBatch>& batch);

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<std::shared_ptr<TModeBatch>> batches_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace quillon
