// The automation objects scripts create by ProgID, registered beside the language engines.
#pragma once

namespace quillon {

// "Scripting.Dictionary" and "Scripting.FileSystemObject".
void RegisterScriptingRuntime();

}  // namespace quillon
