// The disc package's icons, 16 by 16 BMP pictures embedded when the package is built, found by
// the resource names of its registration (the action types' and the options' pictures).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

struct TKWCDburnerIcon {
  const char* Name;
  const unsigned char* Bytes;
  std::size_t Size;
};

// Every icon, by name in byte order.
const std::vector<TKWCDburnerIcon>& KWCDburnerIcons();

// The BMP bytes of the named icon (exact name); empty when the package has none of that name.
std::span<const unsigned char> KWCDburnerIcon(std::string_view name);

}  // namespace quillon
