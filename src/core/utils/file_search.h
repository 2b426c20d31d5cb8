// Searching a folder by mask through the file-system layer: what a pattern such as
// "/data/*.txt" finds, in the one order every search returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/utils/file_mask.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

// The search order: by name ignoring ASCII case, then by bytes.
void SortInSearchOrder(std::vector<TFileEntry>& entries);

// The entries of folder whose names match mask, with details (or only what detail asks), in
// the search order; every kind, links to folders included (as folders never to be walked
// into). 0 or an errno value; a missing folder is ENOENT.
int SearchFolder(IFileSystem& fileSystem, const std::string& folder, std::string_view mask,
                 std::vector<TFileEntry>& found, TListDetail detail = TListDetail::Attributes);
// Whether SearchFolder with mask finds name: "*" and "*.*" find every name.
bool MatchesSearchMask(std::string_view name, std::string_view mask);

// A pattern is a folder, a "/" (or "\\") and a mask; without a folder it names the current
// one. The folder is kept without its trailing delimiter ("/" stays "/").
struct TSearchPattern {
  std::string Folder;
  std::string Mask;
};
TSearchPattern SplitSearchPattern(std::string_view pattern);

// SearchFolder over the pattern's folder and mask.
int SearchPattern(IFileSystem& fileSystem, std::string_view pattern, std::vector<TFileEntry>& found);

}  // namespace quillon
