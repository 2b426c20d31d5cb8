// The registry actions' own registration, made at their rows of the file package's table:
// the three types, the value-type and root constants scripts see, and in the IDE their
// editors and page.
#pragma once

namespace quillon {

void RegisterRegistryActions(bool isIDE);

}  // namespace quillon
