// A file set's entries seen from its base folder, and how the File/Fileset Iterator keeps its
// items in step with the set while the loop runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillon {

// The path of file relative to base, both absolute with "/": "a/b.txt" below the base, "b.txt"
// at it, with a "../" for each folder of the base outside which the file lies. Names compare
// as the file system compares them, with case.
std::string RelativeItemPath(const std::string& base, const std::string& file);

// The path of file below folder ("a/b.txt") when folder's components begin file's, compared as
// the file system compares names; false for a file anywhere else.
bool PathBelowFolder(const std::string& folder, const std::string& file, std::string& relative);

struct TItemMerge {
  std::size_t removed = 0;
  std::size_t added = 0;
};

// The refresh after a pass: of the items from index next on (not yet iterated), those the new
// list lacks go; then every new item the list lacks anywhere is appended. Compared ignoring
// case.
TItemMerge MergeRefreshedItems(std::vector<std::string>& items, std::size_t next,
                               const std::vector<std::string>& fresh);

}  // namespace quillon
