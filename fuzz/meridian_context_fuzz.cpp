// Feeds arbitrary bytes to the CI server's context reader. Bad input may raise the reader's
// own errors (a variable without a name, a malformed date); it must never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/base/exception.h"
#include "core/scripting/meridian/meridian_context.h"
#include "core/xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quillon::TXmlDocument doc;
  if (!doc.LoadXML(text)) return 0;
  auto context = std::make_shared<quillon::TKWMeridianContext>();
  try {
    context->LoadFromElement(doc.DocumentElement());
  } catch (const quillon::Exception&) {
    return 0;
  }
  (void)context->GetBuild()->GetChangesSet()->GetCount();
  return 0;
}
