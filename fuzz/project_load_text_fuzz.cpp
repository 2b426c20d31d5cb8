// Loads arbitrary bytes as a text project file (".tqp5") through LoadProject.
// Seeds: fuzz/corpus/project_load_text.
#include "project_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::LoadProjectFromBytes(data, size, ".tqp5");
}
