// Searching a folder by mask through the file-system layer: what a specification such as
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

// The entries of folder whose names match mask, with details, in the search order; every
// kind, links to folders included (as folders never to be walked into). 0 or an errno value;
// a missing folder is ENOENT.
int SearchFolder(IFileSystem& fileSystem, const std::string& folder, std::string_view mask,
                 std::vector<TFileEntry>& found);

// A specification is a folder, a "/" (or "\\") and a mask; without a folder it names the current
// one. The folder is kept without its trailing delimiter ("/" stays "/").
struct TSearchSpecification {
  std::string Folder;
  std::string Mask;
};
TSearchSpecification SplitSearchSpecification(std::string_view specification);

// SearchFolder over the specification's folder and mask.
int SearchSpecification(IFileSystem& fileSystem, std::string_view specification, std::vector<TFileEntry>& found);

}  // namespace quillon
