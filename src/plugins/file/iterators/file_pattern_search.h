// The File/Fileset Iterator's search over a pattern such as "/data/*.txt": what it
// accepts by kind and attribute, strict extensions, and the walk into subfolders, which lists
// a folder's matches before those of its subfolders and never enters a link.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/types/action_types.h"

namespace quillon {

class IFileSystem;
struct TFileEntry;

struct TFilePatternSearchOptions {
  TIncludedAttributes Attributes = TIncludedAttributes::FilesAndDirectories;
  bool FindAnyFile = false;  // hidden and system entries too
  bool Recurse = false;
  bool StrictExtension = false;
  bool IncludePath = true;  // items carry the folder part of the pattern
};

class TFilePatternSearch {
 public:
  TFilePatternSearch(IFileSystem& fileSystem, const TFilePatternSearchOptions& options, const std::atomic<bool>& stop)
      : fs_(fileSystem), options_(options), stop_(stop) {}

  // Appends the items the pattern finds; stops early, keeping what it found, once the
  // stop flag is set. A folder that cannot be listed adds nothing.
  void Run(const std::string& pattern, std::vector<std::string>& items);

 private:
  void Search(const std::string& folderPart, const std::string& mask, std::vector<std::string>& items);
  bool Accepts(const TFileEntry& entry) const;
  // Whether the walk goes into a subfolder: never through a link, and into hidden or system
  // folders only when such entries are admitted at all.
  bool Enters(const TFileEntry& entry) const;
  bool AdmitsHiddenAndSystem() const;

  IFileSystem& fs_;
  TFilePatternSearchOptions options_;
  const std::atomic<bool>& stop_;
  std::string extension_;  // of the pattern, for strict matches
};

// The extension of a name as the strict match compares it: from its last "." on, "" without one.
std::string StrictExtensionOf(const std::string& name);

}  // namespace quillon
