// Holds a project side file's cross-process lock for one read or write of the file.
#pragma once

#include <string>

#include "platform/file_mutex.h"

namespace quillon {

class TSideFileLock {
 public:
  // Raises the mutex's exception when the lock cannot be taken.
  explicit TSideFileLock(const std::string& fileName) { mutex_.Acquire(fileName); }
  ~TSideFileLock() { mutex_.Release(); }
  TSideFileLock(const TSideFileLock&) = delete;
  TSideFileLock& operator=(const TSideFileLock&) = delete;

 private:
  TFileMutex mutex_;
};

}  // namespace quillon
