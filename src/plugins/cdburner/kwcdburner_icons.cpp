/*
 * Finds an icon by scanning the list for its exact name and returns a view of the embedded bytes,
 * not a copy.
 */
#include "plugins/cdburner/kwcdburner_icons.h"

#include <algorithm>

namespace quillon {

std::span<const unsigned char> KWCDburnerIcon(std::string_view name) {
  const auto& icons = KWCDburnerIcons();
  const auto it =
      std::find_if(icons.begin(), icons.end(), [name](const TKWCDburnerIcon& icon) { return name == icon.Name; });
  if (it == icons.end()) return {};
  return {it->Bytes, it->Size};
}

}  // namespace quillon
