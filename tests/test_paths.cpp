#include "test_paths.h"

namespace quillon::testing {

std::string FixturesDir() { return QUILLON_FIXTURES_DIR; }
std::string TestPluginDir() { return QUILLON_TEST_PLUGIN_DIR; }
std::string RunnerProgram() { return QUILLON_RUNNER_PROGRAM; }

}  // namespace quillon::testing
