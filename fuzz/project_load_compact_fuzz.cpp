// Loads arbitrary bytes as a project file of versions 1 to 4 (compact XML) through
// LoadProject; the first byte picks the version, so each version's upgrade is reached.
// Seeds: fuzz/corpus/project_load_compact.
#include <array>

#include "project_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::array<const char*, 4> extensions{".tqp", ".tqp2", ".tqp3", ".tqp4"};
  if (size == 0) return 0;
  return fuzzing::LoadProjectFromBytes(data + 1, size - 1, extensions[data[0] % extensions.size()]);
}
