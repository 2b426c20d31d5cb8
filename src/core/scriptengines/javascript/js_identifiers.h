// The bare names a JavaScript text may look up: identifiers outside strings and comments,
// not member names (after "."), not names the text declares, not reserved words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon::javascript {

// Each name once, in order of first use. A superset is harmless (a name no item knows
// stays unresolved); what a script can name bare is never missed.
std::vector<std::string> ScriptIdentifiers(std::string_view code);

}  // namespace quillon::javascript
