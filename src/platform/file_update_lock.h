// A lock that every process and thread takes around reading a file, changing it and renaming
// the new contents over it, so that two updates made at once never lose one another's change.
#pragma once

#include <string>

namespace quillon {

// Symbolic links at the path are followed, and the lock is held on the folder of the file they
// end at (flock on the folder itself): the folder stays put while the file is replaced, holds
// for a file not made yet, and needs no lock file beside the user's files. Every update of any
// file in that folder waits for it; readers need none, since the replacement is atomic. A
// holder that dies frees it. Where the folder cannot be opened or locked (it is missing, may
// not be listed, or its file system keeps no such locks) the update goes ahead unlocked, as it
// would without this lock, and fails or succeeds by itself.
class TFileUpdateLock {
 public:
  explicit TFileUpdateLock(const std::string& path);
  ~TFileUpdateLock();
  TFileUpdateLock(const TFileUpdateLock&) = delete;
  TFileUpdateLock& operator=(const TFileUpdateLock&) = delete;

  // The file to read and replace: where the links at the path end.
  const std::string& FileName() const { return target_; }
  bool Locked() const { return fd_ >= 0; }

 private:
  std::string target_;
  int fd_ = -1;
};

}  // namespace quillon
