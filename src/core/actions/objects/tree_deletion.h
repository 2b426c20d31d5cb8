// Deletion of files and folder trees for the file-set delete action: the file-system calls it
// needs behind a narrow seam (so failures can be injected), and the tree walk itself, which
// never follows a symbolic link and refuses the root folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/types/action_types.h"

namespace quillon {

class IFileDeletionSystem {
 public:
  struct Entry {
    std::string Name;
    bool IsDirectory = false;  // a symbolic link is never a directory here, whatever it points to
  };

  virtual ~IFileDeletionSystem() = default;
  // Each answers 0 or the system's error number.
  virtual int DeleteFile(const std::string& path) = 0;
  virtual int RemoveDirectory(const std::string& path) = 0;
  // The entries of a folder except "." and "..", links reported as what they are.
  virtual int ListFolder(const std::string& folder, std::vector<Entry>& entries) = 0;
  // True for a folder itself; false for a link to one.
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual void Wait(int milliseconds) = 0;
};

// The machine's file system.
std::shared_ptr<IFileDeletionSystem> LocalFileDeletionSystem();

// One deletion run: remembers the text of the last failure for the caller's message.
class TTreeDeleter {
 public:
  using LogProc = std::function<void(const std::string& text, TStatusTag tag)>;

  TTreeDeleter(IFileDeletionSystem& fileSystem, LogProc log) : fs_(fileSystem), log_(std::move(log)) {}

  // Deletes what matches pattern (a folder, a separator and a mask; "*" and "*.*" match every
  // entry) with everything below the matching folders. Files deleted are added to fileCount.
  // False at the first failure; files deleted before stay deleted.
  bool DelTree(const std::string& pattern, bool logEach, int64_t& fileCount, bool pause, bool clearAttributes);
  // Deletes one file, remembering the failure.
  bool DeleteFile(const std::string& path);
  // Removes one (empty) folder, remembering the failure.
  bool RemoveDirectory(const std::string& path);

  const std::string& LastErrorText() const { return lastError_; }

 private:
  bool Fail(int error);
  bool DeleteFolder(const std::string& path, bool logEach, int64_t& fileCount, bool pause, bool clearAttributes);

  IFileDeletionSystem& fs_;
  LogProc log_;
  std::string lastError_;
};

// Whether a path names the root folder ("/", "//", "/.", "/..", and the like).
bool IsRootFolder(const std::string& path);

}  // namespace quillon
