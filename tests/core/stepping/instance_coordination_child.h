// The child-process roles of the instance coordination tests, run from the common child entry.
#pragma once

#include <string>

namespace quillon::testing {

// Runs the role when it is one of these tests'; false otherwise.
bool RunInstanceCoordinationChild(const std::string& role, const std::string& argument);

}  // namespace quillon::testing
