// The whole of a file the code under test wrote, byte for byte (line breaks as written), for
// the log, export and transformer tests that compare or search it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace quillon::testing {

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quillon::testing
