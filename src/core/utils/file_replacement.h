// The new contents of a user's file, written under a temporary name in the same folder and
// renamed over the file only when complete, so that a failure at any point loses nothing.
#pragma once

#include <string>

namespace quillon {

// The temporary file is created at construction; the caller writes it by TemporaryName() and
// calls Commit. Without a commit the destructor removes it and the file stays as it was.
// A symbolic link is followed: the file it points to is replaced and the link stays.
class TFileReplacement {
 public:
  // Raises EStreamError "Cannot create file "<name>". <reason>" when the folder cannot take
  // the temporary file.
  explicit TFileReplacement(const std::string& fileName);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // The file that Commit replaces (links resolved) and the temporary file beside it.
  const std::string& FileName() const { return target_; }
  const std::string& TemporaryName() const { return temporary_; }

  // Flushes the temporary file to disk, gives it the permissions of the file it replaces and
  // renames it over that file. Raises EStreamError naming the file; the file is then untouched.
  void Commit();
  // Removes the temporary file; nothing is replaced.
  void Discard();
  bool Committed() const { return committed_; }

 private:
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace quillon
