// The hidden, system and archive flags of a file, kept in one user extended attribute so that
// every reader (listings, searches, the file-set walk) sees the same flags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// The attribute's name; its value holds "H", "S" and "A" for the flags set.
inline constexpr const char* kFileFlagsAttribute = "user.quillon.attributes";

// The file_attributes flag bits (kHidden, kSystem, kArchive) of the file a path leads to; 0
// where none are kept or the file system keeps none.
uint32_t ReadFileFlags(const std::string& path);
// The same for the entry name of the open folder folderFd, which folder names (with its trailing
// "/") for kernels that cannot ask through the folder.
uint32_t ReadFileFlagsAt(int folderFd, const char* name, std::string_view folder);

// Writes the flag bits of flags (others ignored); 0 or an errno value. Nothing is written when
// they are as they were, so a file system without extended attributes refuses only a change.
int WriteFileFlags(const std::string& path, uint32_t flags);

}  // namespace quillon
