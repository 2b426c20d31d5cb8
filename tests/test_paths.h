// Folders the tests read from: the fixture files in the source tree and the test plug-ins
// built beside the test program.
#pragma once

#include <string>

namespace quillon::testing {

// Absolute path of tests/fixtures, without a trailing separator.
std::string FixturesDir();
// Absolute path of the folder the *_plugin.cpp modules are built into.
std::string TestPluginDir();
// Absolute path of the command-line runner program.
std::string RunnerProgram();

}  // namespace quillon::testing
