// The named integer constants every script sees: log formats, message-box buttons, icons and
// results, build-tree modes, file open modes, tristate formats and status tags.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

class ICoreScriptingService;

// In registration order.
const std::vector<std::pair<std::string_view, int>>& ScriptFunctionConstants();
// Registers them all with the scripting service, in order.
void RegisterScriptFunctionConstants(ICoreScriptingService& service);

}  // namespace quillon
