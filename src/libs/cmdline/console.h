// What the command-line library reads from its process: the width of the terminal that
// standard output writes to, the arguments the process was started with, and its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::cmdline {

// Width reported when standard output is not a terminal: text is then never wrapped.
inline constexpr int32_t kNoConsoleWidth = INT32_MAX;

// Columns of the terminal behind standard output; kNoConsoleWidth when standard output is
// redirected to a file or pipe, or the width cannot be read.
int32_t GetConsoleWidth();

// The process's arguments without the program itself, as the kernel recorded them at
// start-up.
std::vector<std::string> ProcessArguments();

// The name the program was started under (the last path element of its first argument),
// as a user types it again in a usage line.
std::string ProgramName();

}  // namespace quillon::cmdline
