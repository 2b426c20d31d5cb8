#include "core/xml/xml_helpers.h"

#include <libxml/tree.h>

#include <new>

#include "core/base/names.h"
#include "core/base/stream.h"
#include "core/utils/string_replace.h"
#include "core/xml/xml_library.h"

namespace quillon {
namespace {

bool IsStructured(const xmlNode* node) { return node->type == XML_ELEMENT_NODE || node->type == XML_CDATA_SECTION_NODE; }

bool HasStructuredChildren(const xmlNode* node) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (IsStructured(child)) return true;
  }
  return false;
}

std::string Indentation(int depth) { return "\r\n" + std::string(static_cast<std::size_t>(depth > 0 ? depth : 0), ' '); }

}  // namespace

std::string ByteOrderMark(std::string_view encoding) {
  const std::string name = UpperAscii(encoding);
  if (name.empty() || name == "UTF-8" || name == "UTF8") return "\xEF\xBB\xBF";
  if (name == "UTF-16" || name == "UTF-16LE" || name == "UNICODE") return "\xFF\xFE";
  if (name == "UTF-16BE") return "\xFE\xFF";
  return {};
}

std::shared_ptr<TXmlDocument> NewXMLDocument(bool raiseOnError) {
  try {
    return std::make_shared<TXmlDocument>();
  } catch (const std::bad_alloc&) {
    if (raiseOnError) throw EXMLError("Error : MSXML Version 6 and 4 could not be loaded");
  } catch (const EXMLError&) {
    if (raiseOnError) throw EXMLError("Error : MSXML Version 6 and 4 could not be loaded");
  }
  return nullptr;
}

std::shared_ptr<TXmlDocument> GetEmptyXMLDoc() { return std::make_shared<TXmlDocument>(); }

bool XMLLoadFromStream(TXmlDocument& document, TStream& stream) {
  std::string data;
  char buffer[65536];
  while (std::size_t got = stream.Read(buffer, sizeof buffer)) data.append(buffer, got);
  return document.LoadXML(data);
}

void XMLSaveToStream(const TXmlDocument& document, TStream& stream) {
  const std::string bytes = document.Xml();
  stream.WriteBuffer(bytes.data(), bytes.size());
}

bool XMLHasAttribute(TXmlNode element, std::string_view name) { return element && element.HasAttribute(name); }

// Walks siblings by pointer: counting children by index would make an element with many
// children quadratic.
void PrettyFormatXML(TXmlNode node, int step, int& depth) {
  xmlNode* parent = node.Raw();
  if (!parent || parent->type == XML_TEXT_NODE || !parent->children || !HasStructuredChildren(parent)) return;
  depth += step;
  const std::string indent = Indentation(depth);
  xmlNode* child = parent->children;
  while (child) {
    xmlNode* next = child->next;
    if (IsStructured(child)) {
      TXmlNode(parent).InsertBefore(TXmlNode(xmlNewDocText(parent->doc, reinterpret_cast<const xmlChar*>(indent.c_str()))),
                                    TXmlNode(child));
      if (child->type == XML_ELEMENT_NODE && HasStructuredChildren(child)) PrettyFormatXML(TXmlNode(child), step, depth);
    } else if (child->type == XML_TEXT_NODE) {
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    }
    child = next;
  }
  depth -= step;
  const std::string closing = Indentation(depth);
  TXmlNode(parent).AppendChild(TXmlNode(xmlNewDocText(parent->doc, reinterpret_cast<const xmlChar*>(closing.c_str()))));
}

std::string GetNamespacesFromDocumentRootNode(const TXmlDocument& document, std::string_view defaultPrefix) {
  std::string result;
  TXmlNode root = document.DocumentElement();
  if (!root) return result;
  for (const xmlNs* ns = root.Raw()->nsDef; ns; ns = ns->next) {
    // The declaration's value as the document states it, quoted for an attribute.
    // The parser keeps an escaped ampersand of a declaration as a character reference.
    const std::string href = FastReplace(ns->href ? reinterpret_cast<const char*>(ns->href) : "", "&#38;", "&", true);
    std::string value;
    for (const char* p = href.c_str(); *p; ++p) {
      if (*p == '"') value += "&quot;";
      else if (*p == '&') value += "&amp;";
      else if (*p == '<') value += "&lt;";
      else value += *p;
    }
    result += "xmlns:";
    result += ns->prefix ? std::string(reinterpret_cast<const char*>(ns->prefix)) : std::string(defaultPrefix);
    result += "=\"" + value + "\" ";
  }
  return result;
}

void TXMLHelper::WriteDocumentToStream(const TXmlDocument* document, TStream* stream, std::string_view encodingName,
                                       bool writeBOM) {
  if (!document) throw EXMLError("TXMLHelper.WriteDocument: Document60 cannot be nil");
  if (!stream) throw EXMLError("TXMLHelper.WriteDocument: stream cannot be nil");
  std::string bytes = xml_library::SaveDocument(document->Raw(), encodingName, true);
  const std::string mark = ByteOrderMark(encodingName);
  if (bytes.compare(0, mark.size(), mark) == 0) bytes.erase(0, mark.size());
  if (writeBOM) bytes.insert(0, mark);
  stream->WriteBuffer(bytes.data(), bytes.size());
}

std::string TXMLHelper::WriteDocumentToString(const TXmlDocument* document) {
  if (!document) throw EXMLError("TXMLHelper.WriteDocument: Document60 cannot be nil");
  return xml_library::SaveDocument(document->Raw(), "UTF-8", true);
}

}  // namespace quillon
