// Hides password values in a text that did not come through the display expansion: an
// engine's error or a traceback may quote a value the script read, and is logged as it is.
#pragma once

#include <string>

namespace quillon {

class IVariableNameSpace;

// text with every value of a password variable seen from nameSpace (its whole chain) replaced
// by "*****"; longer values first, so a value inside another leaves nothing of the longer one.
std::string MaskPasswordValues(IVariableNameSpace* nameSpace, std::string text);

}  // namespace quillon
