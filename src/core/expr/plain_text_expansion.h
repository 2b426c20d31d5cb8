// The expansion of a text whose every reference names an ordinary text variable whose value
// refers to nothing: most texts a run expands (log titles, paths), at a look-up and an append each.
#pragma once

#include <string>

#include "core/variables/variable_interfaces.h"

namespace quillon {

// Gives what the engine gives for such a text (both reference forms read, current values),
// without building a resolver, an engine or a tree. False, for the engine to take the text,
// when any reference is more than that: what was read on the way is read again there, so it is
// left as it was (the expansion budget wound back; secret reads noted on the guard are noted
// again, in the same order). The guard may be empty.
// maskedAny, when given, tells whether a secret read as "*****" on the way.
bool TryExpandPlainText(const std::string& text, IVariableNameSpace& nameSpace, const TAntiRecursionPtr& antiRecursion,
                        bool maskPasswords, std::string& expanded, bool* maskedAny = nullptr);

}  // namespace quillon
