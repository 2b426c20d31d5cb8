// The values the command line gives variables (-var:NAME=VALUE): set after the variables were
// reset to their defaults and before the run, each converted to its variable's type.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class IVariableNameSpace;

// Sets each variable the project's namespace resolves (its own or a global one). Answers 0,
// or 14 after naming on err the first variable that is unknown, a system variable or a macro,
// or whose value does not convert. A password's value is never printed.
int AssignVariables(IVariableNameSpace& projectNamespace,
                    const std::vector<std::pair<std::string, std::string>>& assignments, std::ostream& err);

}  // namespace quillon
