// The .NET tool package's action icons, 16 by 16 BMP pictures embedded when the package is
// built, found by the resource names of the registration table.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

struct TKWDotNetIcon {
  const char* Name;
  const unsigned char* Bytes;
  std::size_t Size;
};

// Every icon, by name in byte order.
const std::vector<TKWDotNetIcon>& KWDotNetIcons();

// The BMP bytes of the named icon (exact name); empty when the package has none of that name.
std::span<const unsigned char> KWDotNetIcon(std::string_view name);

}  // namespace quillon
