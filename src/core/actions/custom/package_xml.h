// The forms in which package files carry values: attributes taken as they are or passed
// through the XML escaping, text in CDATA children, integers and Booleans with fallbacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/xml/xml_document.h"

namespace quillon::package_xml {

// The first child element of that name; no node when there is none.
TXmlNode Child(TXmlNode parent, std::string_view name);
// The grandchildren named item of every child named list, in document order.
std::vector<TXmlNode> Children(TXmlNode parent, std::string_view list, std::string_view item);
// The child elements named item.
std::vector<TXmlNode> Children(TXmlNode parent, std::string_view item);

std::string RawAttribute(TXmlNode element, std::string_view name);
std::string EscapedAttribute(TXmlNode element, std::string_view name);
void SetEscapedAttribute(TXmlNode element, std::string_view name, std::string_view text);

// The child's first child when it is a CDATA section, unescaped; otherwise the empty text.
std::string CDataChild(TXmlNode parent, std::string_view name);
std::string RawCDataChild(TXmlNode parent, std::string_view name);
void AddCDataChild(TXmlDocument& document, TXmlNode parent, std::string_view name, std::string_view text);
void AddRawCDataChild(TXmlDocument& document, TXmlNode parent, std::string_view name, std::string_view text);

// fallback when absent or not a decimal integer.
int IntAttribute(TXmlNode element, std::string_view name, int fallback);
// fallback when absent; present and not an integer raises EConvertError.
int StrictIntAttribute(TXmlNode element, std::string_view name, int fallback);
// A number other than 0 or "True" in any case is true, "False" false, else fallback.
bool BoolAttribute(TXmlNode element, std::string_view name, bool fallback);

TXmlNode AddElement(TXmlDocument& document, TXmlNode parent, std::string_view name);
// Appended to parent, or the document's root without one.
TXmlNode AttachElement(TXmlDocument& document, TXmlNode* parent, std::string_view name);
// A definition written alone: the document's text with its root written by save.
template <class Save>
std::string AloneAsXML(Save save) {
  TXmlDocument document;
  save(document);
  return document.Xml();
}

}  // namespace quillon::package_xml
