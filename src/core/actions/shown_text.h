// The texts an action's messages quote for what it expanded: as expanded, or in their display
// form once the action's run has read a secret, so that no message shows one.
#pragma once

#include <string>

namespace quillon {

class TKWAction;

// What a message quotes for text, which the action expanded to expanded.
std::string ShownText(TKWAction& action, const std::string& text, const std::string& expanded);

// What a message quotes for a value made from such an expansion (a name found under a folder,
// an item of a list): the part that came from the expansion in its display form, or "*****"
// when that part cannot be told apart.
std::string ShownDerivedText(TKWAction& action, const std::string& value, const std::string& text,
                             const std::string& expanded);

}  // namespace quillon
