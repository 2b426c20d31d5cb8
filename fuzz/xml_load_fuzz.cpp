// Feeds arbitrary bytes to the XML document loader and, for what loads, to the services that
// walk a tree: writing it out, re-indenting it and reading its namespaces. Malformed input
// must answer false, never raise or crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/base/exception.h"
#include "core/xml/xml_document.h"
#include "core/xml/xml_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quillon::TXmlDocument doc;
  if (!doc.LoadXML(text)) return 0;
  try {
    (void)doc.Xml();
    (void)quillon::GetNamespacesFromDocumentRootNode(doc, "d");
    (void)quillon::TXMLHelper::WriteDocumentToString(&doc);
    int depth = 0;
    quillon::PrettyFormatXML(doc.DocumentElement(), 2, depth);
    quillon::TXmlDocument back;
    if (!back.LoadXML(doc.Xml())) __builtin_trap();  // what the engine writes it must read back
  } catch (const quillon::EXMLError&) {
    // A declared encoding the output cannot be written in is reported, not a crash.
  }
  return 0;
}
