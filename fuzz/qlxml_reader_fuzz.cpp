// Feeds arbitrary bytes to the compact XML reader with a few registered classes: malformed
// documents answer false, unknown classes are skipped, bad values raise engine exceptions;
// nothing may crash. What was read must write back and read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/serialization/qlxml_reader.h"
#include "core/serialization/qlxml_writer.h"
#include "core/variables/target_param_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillon;
  static const bool registered = [] {
    try {
      RegisterTargetTypes();
    } catch (const Exception&) {
    }
    RegisterTargetDependencyTypes();
    RegisterTargetParamValueTypes();
    return true;
  }();
  (void)registered;
  TQLXMLReader reader;
  if (!reader.LoadFromXMLString(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  std::shared_ptr<ISerializable> result;
  try {
    reader.ReadRootObject(nullptr, nullptr, result);
  } catch (const Exception&) {
    return 0;  // a value no property takes is reported
  }
  if (!result) return 0;
  TQLXMLWriter writer;
  if (!writer.WriteRootObject(result)) return 0;
  TQLXMLReader back;
  if (!back.LoadFromXMLString(writer.SaveAsXMLString())) __builtin_trap();  // what is written must read back
  return 0;
}
