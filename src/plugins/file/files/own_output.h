// The folders a copy writes into, known by identity, so that a walk or a file list never takes
// the action's own output for its input: a target inside the source tree is never walked.
#pragma once

#include <string>
#include <vector>

#include "platform/filesystem/file_system.h"

namespace quillon {

class TOwnOutput {
 public:
  explicit TOwnOutput(IFileSystem& files) : files_(files) {}

  // The folder everything goes below; it may not exist yet, and counts once it does.
  void SetTarget(const std::string& folder);
  // A folder the action made.
  void Add(const std::string& folder);
  // Whether folder is the target or one the action made, however it is spelled.
  bool Holds(const std::string& folder);
  // Whether path lies below the target or a folder the action made.
  bool Contains(const std::string& path);

 private:
  bool Known(const TFileIdentity& identity);

  IFileSystem& files_;
  std::string target_;
  bool targetKnown_ = false;
  std::vector<TFileIdentity> folders_;
  // The answer for the folder Contains was last asked about: a list names a folder's files together.
  std::string lastFolder_;
  bool lastAnswer_ = false;
};

}  // namespace quillon
