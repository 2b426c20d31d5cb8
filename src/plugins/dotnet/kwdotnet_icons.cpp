/*
 * Finds an icon's embedded bytes by a linear, case-sensitive name search; the span returned views
 * those bytes without copying them.
 */
#include "plugins/dotnet/kwdotnet_icons.h"

#include <algorithm>

namespace quillon {

std::span<const unsigned char> KWDotNetIcon(std::string_view name) {
  const auto& icons = KWDotNetIcons();
  const auto it =
      std::find_if(icons.begin(), icons.end(), [name](const TKWDotNetIcon& icon) { return name == icon.Name; });
  if (it == icons.end()) return {};
  return {it->Bytes, it->Size};
}

}  // namespace quillon
