// Loads arbitrary bytes as a compressed project file through LoadProject; the first byte
// picks the version (".tqz5" holds a text project, the older ones compact XML).
// Seeds: fuzz/corpus/project_load_zip.
#include <array>

#include "project_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::array<const char*, 5> extensions{".tqz5", ".tqpz", ".tqz2", ".tqz3", ".tqz4"};
  if (size == 0) return 0;
  return fuzzing::LoadProjectFromBytes(data + 1, size - 1, extensions[data[0] % extensions.size()]);
}
