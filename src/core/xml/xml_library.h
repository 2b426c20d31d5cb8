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

struct TParseOptions {
  bool preserveWhiteSpace = false;  // keeps whitespace-only text between elements
  bool forceUtf8 = false;           // the bytes are UTF-8 whatever encoding their declaration names
  // Short texts are kept inside their nodes rather than in blocks of their own: a large
  // document takes less memory, but the tree must never be edited.
  bool readOnly = false;
};

// Parses without external entities, DTD loading or network access, substituting internal
// entities. Answers no document and fills error on malformed input.
_xmlDoc* Parse(std::string_view text, const TParseOptions& options, TXmlParseError& error);

// The document, or one node, as bytes in encoding (UTF-8 when empty); text content keeps its
// carriage returns as they are.
std::string SaveDocument(_xmlDoc* doc, std::string_view encoding, bool indent);
std::string SaveNode(_xmlNode* node);

}  // namespace xml_library
}  // namespace quillon
