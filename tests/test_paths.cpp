#include "test_paths.h"

namespace quillon::testing {

std::string FixturesDir() { return QUILLON_FIXTURES_DIR; }
std::string TestPluginDir() { return QUILLON_TEST_PLUGIN_DIR; }

}  // namespace quillon::testing
