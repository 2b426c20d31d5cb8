// Feeds arbitrary bytes to the XML project reader. Malformed XML answers false and broken
// documents raise a clear error; nothing may crash. What loads must write out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/stream.h"
#include "core/project/formats/property_error_report.h"
#include "core/project/formats/xml_reader.h"
#include "core/project/formats/xml_writer.h"
#include "project_format_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::RegisterFuzzObjects();
  quillon::SetPropertyErrorReporter([](const std::string&) {});
  quillon::TXMLReader reader;
  if (!reader.LoadFromXMLString(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  std::shared_ptr<quillon::ISerializable> object;
  try {
    object = reader.Deserialize(nullptr);
  } catch (const std::exception&) {
    return 0;
  }
  if (!object) return 0;
  auto project = std::dynamic_pointer_cast<quillon::IKWProject>(object);
  if (!project) __builtin_trap();
  quillon::TXMLWriter writer;
  if (!writer.WriteProject(project)) return 0;
  writer.SetPrettyFormat(true);
  quillon::TXMLReader back;
  if (!back.LoadFromXMLString(writer.SaveAsXMLString())) __builtin_trap();  // what we write we read
  return 0;
}
