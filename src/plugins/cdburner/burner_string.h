// Taking a burner string apart: the recorder's first address and its product identifier. A
// stored project's form names a drive letter ("E:\ Product"); a Linux recorder is named by its
// device path or a pseudo-drive "stdio:<file>" ("/dev/sr0 Product"), addresses holding no blank.
#pragma once

#include <string>

namespace quillon {

struct TBurnerString {
  std::string Address;
  std::string ProductId;  // as written, blanks and all
};

// False when the text has neither form.
bool ParseBurnerString(const std::string& burner, TBurnerString& parsed);

}  // namespace quillon
