// Feeds text through the VBScript parser and, when it parses, a step-limited run: no input may
// crash the host or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/scriptengines/vbscript/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillon::vbscript;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Interpreter interpreter;
    interpreter.SetStepLimit(20000);
    interpreter.AddCode(text);
  } catch (const quillon::Exception&) {
  }
  return 0;
}
