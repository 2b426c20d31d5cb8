// The ".tq5lck" file beside a log: held with an exclusive flock while the log is open, so a
// second instance is refused instead of writing into the same file.
#pragma once

#include <string>

namespace quillon {

class TLogFileLock {
 public:
  // Raises "Log file is locked by another Tessera instance" when another holder has it.
  explicit TLogFileLock(const std::string& logFileName);
  // Deletes the lock file, then gives the lock up.
  ~TLogFileLock();
  TLogFileLock(const TLogFileLock&) = delete;
  TLogFileLock& operator=(const TLogFileLock&) = delete;

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  int fd_ = -1;
};

}  // namespace quillon
