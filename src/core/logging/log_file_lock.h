// The ".tq5lck" file beside a log: held with an exclusive flock while the log is open, so a
// second instance is refused instead of writing into the same file.
#pragma once

#include <string>

#include "core/logging/log_interfaces.h"

namespace quillon {

// Another holder has the log's lock file.
QUILLON_DECLARE_EXCEPTION(ELogFileLocked, EDatabaseError);

class TLogFileLock {
 public:
  // Raises ELogFileLocked "Log file is locked by another Tessera instance" when another holder
  // has it.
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
