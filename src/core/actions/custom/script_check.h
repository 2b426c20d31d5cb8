// The syntax check of a package's scripts: each text goes to an engine of its language, lent
// by the engine provider and given back at once.
#pragma once

#include <string>

namespace quillon {

class TStringList;

// Whether the text passes. A failed check adds name + " script error at line L, char C: " +
// the engine's text; an engine that cannot be had adds its error and passes, as does a
// language without an engine or an empty text.
bool CheckScript(const std::string& name, const std::string& text, const std::string& language,
                 TStringList& messages);

}  // namespace quillon
