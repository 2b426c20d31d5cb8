// Deletion of files and folder trees: the walk holds each folder open and names entries within
// it, so it never follows a link, never leaves the tree it was given, and refuses the root. A
// folder given as a link, in any spelling ("lnk/", "lnk/."), is refused rather than walked.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/types/action_types.h"

namespace quillon {

class IFileSystem;
class IFolderHandle;
class IWaitClock;

// One deletion run: remembers the text of the last failure for the caller's message.
class TTreeDeleter {
 public:
  using LogProc = std::function<void(const std::string& text, TStatusTag tag)>;
  // Which entries of the top folder go; an empty test takes every entry.
  using NameTest = std::function<bool(std::string_view name)>;

  TTreeDeleter(IFileSystem& fileSystem, IWaitClock& clock, LogProc log)
      : fs_(fileSystem), clock_(clock), log_(std::move(log)) {}

  // Deletes the entries of folder that pass the test, with everything below the folders among
  // them (a link is removed, never walked). Files deleted are added to fileCount; with
  // clearAttributes a read-only file is made writable first. A missing folder is no failure.
  // False at the first failure; files deleted before stay deleted.
  bool DelTree(const std::string& folder, const NameTest& matches, bool logEach, int64_t& fileCount, bool pause,
               bool clearAttributes);
  // Deletes one file or link, remembering the failure.
  bool DeleteFile(const std::string& path);
  // Removes one (empty) folder, remembering the failure.
  bool RemoveDirectory(const std::string& path);

  const std::string& LastErrorText() const { return lastError_; }

 private:
  struct Run {
    bool logEach;
    int64_t& fileCount;
    bool pause;
    bool clearAttributes;
  };
  bool Fail(int error);
  bool RefuseRoot();
  bool Empty(IFolderHandle& folder, const std::string& path, const NameTest& matches, Run& run);
  bool DeleteFolder(IFolderHandle& parent, const std::string& name, const std::string& path, Run& run);

  IFileSystem& fs_;
  IWaitClock& clock_;
  LogProc log_;
  std::string lastError_;
};

}  // namespace quillon
