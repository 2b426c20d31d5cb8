// Which program performs a shell verb on a file: a machine setting, section "ShellExecute" of
// the machine settings file, one value per verb (open, edit and explore open the file with
// "xdg-open" and print hands it to "lp" unless set otherwise). A verb without a program is not
// supported here.
#pragma once

#include <string>

namespace quillon {

inline constexpr const char* kShellVerbSection = "ShellExecute";

// The program of the verb (letter case ignored), empty for a verb nobody performs.
std::string ShellVerbProgram(const std::string& verb);

}  // namespace quillon
