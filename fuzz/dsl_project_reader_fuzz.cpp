// Feeds arbitrary bytes to the text project reader. Broken files must raise a clear error,
// never crash or exhaust the stack; whatever loads, the writer's text of it must load again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/stream.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/dsl_writer.h"
#include "core/project/formats/property_error_report.h"
#include "project_format_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::RegisterFuzzObjects();
  quillon::SetPropertyErrorReporter([](const std::string&) {});
  quillon::TStringStream stream(std::string(reinterpret_cast<const char*>(data), size));
  std::shared_ptr<quillon::IKWProject> project;
  try {
    project = quillon::TDSLReaderFactory::CreateReader()->LoadFromStream(stream);
  } catch (const std::exception&) {
    return 0;
  }
  if (!project) __builtin_trap();
  std::string text;
  try {
    text = quillon::TDSLWriter().WriteToString(project);
  } catch (const std::exception&) {
    return 0;  // a value holding NUL is refused, as it must be
  }
  quillon::TStringStream again(text);
  try {
    if (!quillon::TDSLReaderFactory::CreateReader()->LoadFromStream(again)) __builtin_trap();
  } catch (const std::exception&) {
    __builtin_trap();
  }
  return 0;
}
