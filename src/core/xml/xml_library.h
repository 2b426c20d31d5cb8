// What every part of the XML facade shares about the XML library underneath: its one-time
// set-up, parsing with the safe options, and writing nodes out.
#pragma once

#include <string>
#include <string_view>

struct _xmlNode;
struct _xmlDoc;

namespace quillon {

struct TXmlParseError;

namespace xml_library {

// Sets the library up once per process; every entry point of the facade calls it.
void Initialize();

// Parses without external entities, DTD loading or network access, substituting internal
// entities. Answers no document and fills error on malformed input.
// With forceUtf8 the bytes are read as UTF-8 whatever encoding their declaration names.
_xmlDoc* Parse(std::string_view text, bool preserveWhiteSpace, TXmlParseError& error, bool forceUtf8 = false);

// The document, or one node, as bytes in encoding (UTF-8 when empty); text content keeps its
// carriage returns as they are.
std::string SaveDocument(_xmlDoc* doc, std::string_view encoding, bool indent);
std::string SaveNode(_xmlNode* node);

}  // namespace xml_library
}  // namespace quillon
