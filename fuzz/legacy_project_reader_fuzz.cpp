// Feeds arbitrary bytes to the reader of projects of versions 1 to 4 (rewrites, compact XML,
// upgrade) and to the conversion of first-generation files: malformed input raises engine
// exceptions or gives empty text; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/project/formats/first_generation_project.h"
#include "core/project/formats/project_readers.h"
#include "core/stepping/engine_startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillon;
  static const bool started = [] {
    InitCore();
    return true;
  }();
  (void)started;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (TProjectFileVersion version : {TProjectFileVersion::tq2, TProjectFileVersion::tq4}) {
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), text.size());
    try {
      TQLXMLProjectReader(version).LoadFromStream(stream);
    } catch (const Exception&) {
    }
  }
  try {
    ConvertKW1Project(text);
  } catch (const Exception&) {
  }
  return 0;
}
