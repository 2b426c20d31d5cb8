/*
 * Reads and writes the small value forms of package files on top of the XML document. Lookups see
 * only direct child elements whose name matches exactly, and a missing node flows through them as
 * an empty result. Escaped and raw forms come in pairs, so a value has to be read with the partner
 * of the function that wrote it.
 */
#include "core/actions/custom/package_xml.h"

#include "core/base/convert.h"
#include "core/xml/xml_text.h"

namespace quillon::package_xml {
namespace {

bool IsElementNamed(TXmlNode node, std::string_view name) {
  return node.NodeType() == TXmlNodeType::Element && node.NodeName() == name;
}

// Only the very first child node counts: a text node or comment ahead of the CDATA section makes
// the result empty.
std::string FirstCData(TXmlNode parent, std::string_view name) {
  TXmlNode child = Child(parent, name);
  if (!child) return {};
  TXmlNode first = child.FirstChild();
  if (!first || first.NodeType() != TXmlNodeType::CData) return {};
  return first.Text();
}

}  // namespace

// Accepting an empty parent lets lookups be chained without a test after each step.
TXmlNode Child(TXmlNode parent, std::string_view name) {
  if (!parent) return {};
  for (TXmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
    if (IsElementNamed(child, name)) return child;
  }
  return {};
}

std::vector<TXmlNode> Children(TXmlNode parent, std::string_view item) {
  std::vector<TXmlNode> found;
  if (!parent) return found;
  for (TXmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
    if (IsElementNamed(child, item)) found.push_back(child);
  }
  return found;
}

// Items of several lists are joined: two holders with two and one items give three nodes.
std::vector<TXmlNode> Children(TXmlNode parent, std::string_view list, std::string_view item) {
  std::vector<TXmlNode> found;
  for (TXmlNode holder : Children(parent, list)) {
    for (TXmlNode child : Children(holder, item)) found.push_back(child);
  }
  return found;
}

std::string RawAttribute(TXmlNode element, std::string_view name) { return element.GetAttribute(name); }

std::string EscapedAttribute(TXmlNode element, std::string_view name) {
  return UnEscapeForXML(element.GetAttribute(name));
}

void SetEscapedAttribute(TXmlNode element, std::string_view name, std::string_view text) {
  element.SetAttribute(name, EscapeForXML(text, true, false));
}

std::string CDataChild(TXmlNode parent, std::string_view name) { return UnEscapeForXML(FirstCData(parent, name)); }

std::string RawCDataChild(TXmlNode parent, std::string_view name) { return FirstCData(parent, name); }

void AddCDataChild(TXmlDocument& document, TXmlNode parent, std::string_view name, std::string_view text) {
  AddRawCDataChild(document, parent, name, EscapeForXML(text, true, false));
}

// The section becomes the new element's first child, which is where FirstCData looks for it.
void AddRawCDataChild(TXmlDocument& document, TXmlNode parent, std::string_view name, std::string_view text) {
  TXmlNode child = AddElement(document, parent, name);
  child.AppendChild(document.CreateCDATASection(text));
}

int IntAttribute(TXmlNode element, std::string_view name, int fallback) {
  return StrToIntDef(element.GetAttribute(name), fallback);
}

// Asking for presence first separates absent from malformed: an attribute that is there but empty
// goes to StrToInt and does not get the fallback.
int StrictIntAttribute(TXmlNode element, std::string_view name, int fallback) {
  if (!element.HasAttribute(name)) return fallback;
  return StrToInt(element.GetAttribute(name));
}

bool BoolAttribute(TXmlNode element, std::string_view name, bool fallback) {
  return StrToBoolDef(element.GetAttribute(name), fallback);
}

TXmlNode AddElement(TXmlDocument& document, TXmlNode parent, std::string_view name) {
  return parent.AppendChild(document.CreateElement(name));
}

// CreateElement only makes the node; it joins the tree by being appended or set as the root.
TXmlNode AttachElement(TXmlDocument& document, TXmlNode* parent, std::string_view name) {
  TXmlNode element = document.CreateElement(name);
  if (parent) return parent->AppendChild(element);
  document.SetDocumentElement(element);
  return element;
}

}  // namespace quillon::package_xml
