// The scripts' way to run a program: parameters split into arguments (never through a shell),
// output captured while waiting, a failing exit code raised as a script error.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Waiting: the program's output (standard output and error together, every line followed by
// a line break); an exit code other than 0 raises "Error running process, exit code: " + code.
// Not waiting: "" as soon as the program has started. A program that cannot be started
// raises with the system's message.
std::string ScriptRunProcess(std::string_view appPath, std::string_view appParams, bool hideWin, bool mustWait,
                             std::string_view startDir);

}  // namespace quillon
