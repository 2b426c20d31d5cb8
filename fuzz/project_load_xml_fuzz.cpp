// Loads arbitrary bytes as an XML project file (".tqx5") through LoadProject.
// Seeds: fuzz/corpus/project_load_xml.
#include "project_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::LoadProjectFromBytes(data, size, ".tqx5");
}
