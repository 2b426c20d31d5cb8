// The folder trees of a finished image, read back from its blocks: the ISO 9660 tree with each
// entry's Rock Ridge name, and the Joliet tree when the image has one. They show which names a
// reader of each tree sees, which the image writer chooses on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct TDirectoryEntry {
  std::string Name;           // as recorded, version included; Joliet names in UTF-8
  std::string RockRidgeName;  // empty when the entry has none
  bool Folder = false;
  uint32_t Extent = 0;  // the entry's first block
  uint32_t Size = 0;    // bytes of its first extent
  std::vector<TDirectoryEntry> Children;
};

struct TImageDirectories {
  TDirectoryEntry Iso;
  std::optional<TDirectoryEntry> Joliet;
};

// One 2048-byte block by its address on the medium; raises when the block is out of reach.
using TImageBlockReader = std::function<std::string_view(uint32_t block)>;

// The trees of the session that starts at sessionStart. Raises EDiscError, naming the block, for
// an image whose descriptors or folders cannot be read (a folder met twice, a tree too deep).
TImageDirectories ReadImageDirectories(const TImageBlockReader& read, uint32_t sessionStart);

}  // namespace quillon
