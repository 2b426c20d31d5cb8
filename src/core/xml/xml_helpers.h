// The XML services several subsystems share: new documents, stream loading and saving,
// indented output, re-indenting a tree in place, and namespaces for XPath.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/xml/xml_document.h"

namespace quillon {

class TStream;

// A new, empty document. Creation fails only when memory runs out: with raiseOnError the
// failure raises EXMLError, otherwise the result is empty.
std::shared_ptr<TXmlDocument> NewXMLDocument(bool raiseOnError = true);
// A new document that saves as just its XML declaration.
std::shared_ptr<TXmlDocument> GetEmptyXMLDoc();

// Loads the rest of the stream; malformed XML answers false (reason in ParseError).
bool XMLLoadFromStream(TXmlDocument& document, TStream& stream);
void XMLSaveToStream(const TXmlDocument& document, TStream& stream);

// The byte-order mark that opens a file in the named encoding (UTF-8 when empty); none for an
// encoding without one.
std::string ByteOrderMark(std::string_view encoding);

bool XMLHasAttribute(TXmlNode element, std::string_view name);

// Re-indents the tree below node in place: in every element that holds elements or CDATA
// sections, text children go, and each element and CDATA section starts a line indented by
// depth + step blanks (CR LF line breaks). depth is the same again on return.
void PrettyFormatXML(TXmlNode node, int step, int& depth);

// The root element's namespace declarations as the text SetSelectionNamespaces takes, the
// default namespace under defaultPrefix; each declaration is followed by one blank.
std::string GetNamespacesFromDocumentRootNode(const TXmlDocument& document, std::string_view defaultPrefix);

struct TXMLHelper {
  // The document as indented text with an XML declaration, in encodingName (UTF-8 when
  // empty), after a byte-order mark when writeBOM. A missing document or stream raises
  // EXMLError.
  static void WriteDocumentToStream(const TXmlDocument* document, TStream* stream, std::string_view encodingName,
                                    bool writeBOM);
  static std::string WriteDocumentToString(const TXmlDocument* document);
};

}  // namespace quillon
