/*
 * Looks up a stored file icon's bytes by exact name, giving an empty span when no name matches.
 */
#include "plugins/file/kwfile_icons.h"

#include <algorithm>

namespace quillon {

std::span<const unsigned char> KWFileIcon(std::string_view name) {
  const auto& icons = KWFileIcons();
  const auto it = std::find_if(icons.begin(), icons.end(), [name](const TKWFileIcon& icon) { return name == icon.Name; });
  if (it == icons.end()) return {};
  return {it->Bytes, it->Size};
}

}  // namespace quillon
