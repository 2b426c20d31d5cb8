/*
 * Wraps a libxml2 tree in light node handles and a document that owns the tree. Handles carry a
 * raw pointer only, so freeing a node or loading another text invalidates the handles to it. New
 * nodes start out floating, owned by the document but outside its tree, until InsertBefore gives
 * them a place. Edits first check that the tree is not read-only, and text is stripped of
 * characters XML does not allow before it is stored. XPath queries share one cached context per
 * document, guarded by a lock.
 */
#include "core/xml/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "core/base/names.h"
#include "core/xml/xml_library.h"
#include "core/xml/xml_text.h"
#include "platform/atomic_file.h"

namespace quillon {
namespace {

const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// Null becomes an empty string, since constructing std::string from a null pointer is undefined.
std::string S(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : std::string(); }

// For strings the library allocated for the caller. A pointer into the tree must go through S
// instead, as freeing it here would damage the node.
std::string Owned(xmlChar* text) {
  std::string result = S(text);
  xmlFree(text);
  return result;
}

std::string Clean(std::string_view text) { return StripInvalidXML(text); }

// A node in a default namespace has no prefix, so its name comes back plain; prefix "a" and name
// "b" give "a:b".
std::string QualifiedName(const xmlNode* node) {
  std::string name = S(node->name);
  if (node->ns && node->ns->prefix) return S(node->ns->prefix) + ":" + name;
  return name;
}

// Attributes, documents and namespace declarations cannot stand in a child list.
bool IsChildKind(const xmlNode* node) {
  return node->type != XML_ATTRIBUTE_NODE && node->type != XML_DOCUMENT_NODE && node->type != XML_NAMESPACE_DECL;
}

// Matches the name as written, prefix included, and not the namespace URI: the same attribute
// under another prefix is not found.
xmlAttr* FindAttribute(xmlNode* element, std::string_view name) {
  if (!element || element->type != XML_ELEMENT_NODE) return nullptr;
  for (xmlAttr* attr = element->properties; attr; attr = attr->next) {
    // The cast works because xmlAttr begins with the same members as xmlNode, up to and including
    // ns.
    if (QualifiedName(reinterpret_cast<xmlNode*>(attr)) == name) return attr;
  }
  return nullptr;
}

// Links by hand: the library's own insertion merges neighbouring text nodes and frees the
// one inserted, which would leave the caller's handle dangling.
void Link(xmlNode* parent, xmlNode* child, xmlNode* before) {
  child->parent = parent;
  // Without a reference node the child goes last, and also becomes the first child if the parent
  // was empty.
  if (!before) {
    child->prev = parent->last;
    child->next = nullptr;
    if (parent->last) parent->last->next = child;
    else parent->children = child;
    parent->last = child;
  } else {
    // With children A and B, inserting N before B gives A, N, B. Inserting before A has no
    // predecessor to update, so parent->children moves to N.
    child->next = before;
    child->prev = before->prev;
    if (before->prev) before->prev->next = child;
    else parent->children = child;
    before->prev = child;
  }
}

// A namespace the new element declared for itself, and that its new place already has in
// scope with the same prefix, is taken from there instead of being declared twice.
void ShareNamespace(xmlNode* element) {
  // Only an element whose single declaration is the namespace it uses itself qualifies.
  if (element->type != XML_ELEMENT_NODE || !element->ns || element->nsDef != element->ns || element->ns->next) return;
  xmlNs* own = element->ns;
  xmlNs* inScope = element->parent ? xmlSearchNs(element->doc, element->parent, own->prefix) : nullptr;
  // The same prefix bound to another URI must stay declared here, or the element would change its
  // namespace.
  if (!inScope || !xmlStrEqual(inScope->href, own->href)) return;
  element->ns = inScope;
  element->nsDef = nullptr;
  xmlFreeNs(own);
}

// Takes one declaration off the front of rest and answers false once only blanks remain, so the
// caller can loop. Blanks are not skipped around the equals sign.
bool SplitDeclaration(std::string_view& rest, std::string& prefix, std::string& uri) {
  auto skipBlanks = [&] {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r' || rest.front() == '\n'))
      rest.remove_prefix(1);
  };
  skipBlanks();
  if (rest.empty()) return false;
  if (rest.substr(0, 6) != "xmlns:") throw EXMLError("Invalid selection namespaces: \"" + std::string(rest) + "\"");
  rest.remove_prefix(6);
  const std::size_t equals = rest.find('=');
  // The last condition also guarantees that there is a character after the equals sign to read as
  // the quote.
  if (equals == std::string_view::npos || equals == 0 || equals + 1 >= rest.size())
    throw EXMLError("Invalid selection namespaces: \"" + std::string(rest) + "\"");
  prefix = std::string(rest.substr(0, equals));
  const char quote = rest[equals + 1];
  const std::size_t close = rest.find(quote, equals + 2);
  if ((quote != '"' && quote != '\'') || close == std::string_view::npos)
    throw EXMLError("Invalid selection namespaces: \"" + std::string(rest) + "\"");
  // For a="urn:x" equals is 1 and close is 8, so 5 characters from position 3 are taken: urn:x.
  uri = std::string(rest.substr(equals + 2, close - equals - 2));
  rest.remove_prefix(close + 1);
  return true;
}

// Silent because a failed expression also shows as a null result, from which SelectNodes raises
// its own error.
void IgnoreXPathError(void*, xmlError*) {}

// The caller owns the context and has to free it.
xmlXPathContextPtr NewXPathContext(xmlDocPtr doc) {
  xmlXPathContextPtr context = xmlXPathNewContext(doc);
  if (!context) throw EXMLError("Out of memory");
  context->error = IgnoreXPathError;
  return context;
}

}  // namespace

// ---- TXmlNode ----

TXmlNodeType TXmlNode::NodeType() const {
  switch (node_->type) {
    case XML_ELEMENT_NODE: return TXmlNodeType::Element;
    case XML_ATTRIBUTE_NODE: return TXmlNodeType::Attribute;
    case XML_TEXT_NODE: return TXmlNodeType::Text;
    case XML_CDATA_SECTION_NODE: return TXmlNodeType::CData;
    case XML_ENTITY_REF_NODE: return TXmlNodeType::EntityReference;
    case XML_PI_NODE: return TXmlNodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return TXmlNodeType::Comment;
    case XML_DOCUMENT_NODE: return TXmlNodeType::Document;
    default: return TXmlNodeType::Other;
  }
}

int TXmlNode::Line() const {
  // The library answers -1 when it knows no line; callers see 0 for that.
  const long line = xmlGetLineNo(node_);
  return line > 0 ? static_cast<int>(line) : 0;
}

std::string TXmlNode::NodeName() const {
  switch (node_->type) {
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    default: return QualifiedName(node_);
  }
}

std::string TXmlNode::LocalName() const { return node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE ? S(node_->name) : NodeName(); }

std::string TXmlNode::NamespaceURI() const {
  if ((node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) && node_->ns) return S(node_->ns->href);
  return {};
}

// For an element this is the joined text of everything below it.
std::string TXmlNode::Text() const { return Owned(xmlNodeGetContent(node_)); }

void TXmlNode::SetText(std::string_view text) {
  TXmlDocument::CheckEditable(node_);
  const std::string clean = Clean(text);
  // An element's children are unlinked and freed first, so handles to them are dead afterwards.
  // Empty text leaves the element without children, and a document node is left unchanged.
  if (node_->type == XML_ELEMENT_NODE) {
    while (node_->children) RemoveChild(TXmlNode(node_->children));
    if (!clean.empty()) Link(node_, xmlNewDocTextLen(node_->doc, X(clean), static_cast<int>(clean.size())), nullptr);
  } else if (node_->type == XML_ATTRIBUTE_NODE) {
    // The value is set through the owning element, which finds the attribute again by name and
    // namespace.
    xmlNode* owner = node_->parent;
    xmlSetNsProp(owner, node_->ns, node_->name, X(clean));
  } else if (node_->type != XML_DOCUMENT_NODE) {
    xmlNodeSetContentLen(node_, X(clean), static_cast<int>(clean.size()));
  }
}

std::string TXmlNode::Xml() const {
  // Saved with no encoding given, whereas TXmlDocument::Xml passes on the one the document
  // carries.
  if (node_->type == XML_DOCUMENT_NODE) return xml_library::SaveDocument(node_->doc, {}, false);
  return xml_library::SaveNode(node_);
}

// The parent of the root element is the document node; a floating node has none.
TXmlNode TXmlNode::Parent() const { return TXmlNode(node_->parent); }
// The library keeps an attribute's value as text nodes below it; they are not shown as children.
TXmlNode TXmlNode::FirstChild() const { return node_->type == XML_ATTRIBUTE_NODE ? TXmlNode() : TXmlNode(node_->children); }
TXmlNode TXmlNode::LastChild() const { return node_->type == XML_ATTRIBUTE_NODE ? TXmlNode() : TXmlNode(node_->last); }
// On an attribute, next and previous lead to the neighbouring attributes of the same element.
TXmlNode TXmlNode::NextSibling() const { return TXmlNode(node_->next); }
TXmlNode TXmlNode::PreviousSibling() const { return TXmlNode(node_->prev); }

bool TXmlNode::HasAttribute(std::string_view name) const { return FindAttribute(node_, name) != nullptr; }

// A missing and an empty attribute both give an empty string; HasAttribute tells them apart.
std::string TXmlNode::GetAttribute(std::string_view name) const {
  xmlAttr* attr = FindAttribute(node_, name);
  return attr ? Owned(xmlNodeGetContent(reinterpret_cast<xmlNode*>(attr))) : std::string();
}

void TXmlNode::SetAttribute(std::string_view name, std::string_view value) {
  if (node_->type != XML_ELEMENT_NODE) throw EXMLError("Only elements have attributes");
  TXmlDocument::CheckEditable(node_);
  const std::string clean = Clean(value);
  // An existing attribute keeps its namespace and only its value changes, so the name needs no
  // validation.
  if (xmlAttr* attr = FindAttribute(node_, name)) {
    xmlSetNsProp(node_, attr->ns, attr->name, X(clean));
    return;
  }
  const std::string qualified(name);
  if (xmlValidateQName(X(qualified), 0) != 0) throw EXMLError("Invalid attribute name: \"" + qualified + "\"");
  const std::size_t colon = qualified.find(':');
  if (colon != std::string::npos) {
    const std::string prefix = qualified.substr(0, colon);
    // A prefix in scope ties the attribute to that namespace under its local name. Otherwise the
    // whole "p:x" is stored as the name, and FindAttribute still matches it.
    if (xmlNs* ns = xmlSearchNs(node_->doc, node_, X(prefix))) {
      xmlSetNsProp(node_, ns, X(qualified.substr(colon + 1)), X(clean));
      return;
    }
  }
  xmlSetProp(node_, X(qualified), X(clean));
}

void TXmlNode::RemoveAttribute(std::string_view name) {
  TXmlDocument::CheckEditable(node_);
  // Frees the attribute, so handles to it are dead afterwards. An absent name is ignored.
  if (xmlAttr* attr = FindAttribute(node_, name)) xmlRemoveProp(attr);
}

std::vector<TXmlAttribute> TXmlNode::Attributes() const {
  std::vector<TXmlAttribute> result;
  if (node_->type != XML_ELEMENT_NODE) return result;
  // Namespace declarations do not appear here, as the library keeps them in a separate list.
  for (xmlAttr* attr = node_->properties; attr; attr = attr->next) {
    auto* asNode = reinterpret_cast<xmlNode*>(attr);
    result.push_back({QualifiedName(asNode), Owned(xmlNodeGetContent(asNode))});
  }
  return result;
}

TXmlNode TXmlNode::AppendChild(TXmlNode child) { return InsertBefore(child, TXmlNode()); }

TXmlNode TXmlNode::InsertBefore(TXmlNode child, TXmlNode before) {
  xmlNode* c = child.node_;
  // All checks come before the first change, so a refused insertion leaves both nodes where they
  // were.
  if (!c || !IsChildKind(c)) throw EXMLError("This node cannot be inserted");
  TXmlDocument::CheckEditable(node_);
  // A node from elsewhere has to be copied with ImportNode first.
  if (c->doc != node_->doc) throw EXMLError("The node belongs to another document");
  if (before && before.node_->parent != node_) throw EXMLError("The reference node is not a child of this node");
  // Starts at this node itself, so inserting a node into itself is refused along with inserting it
  // below a descendant.
  for (xmlNode* up = node_; up; up = up->parent) {
    if (up == c) throw EXMLError("A node cannot be inserted below itself");
  }
  // Has to come before the unlinking: the node would otherwise be linked as its own neighbour.
  if (c == before.node_) return child;
  if (c->parent) xmlUnlinkNode(c);
  Link(node_, c, before.node_);
  // The tree now frees the node; if the document also kept it as floating, it would be freed
  // twice.
  if (TXmlDocument* owner = TXmlDocument::FromRaw(node_->doc)) owner->Attached(c);
  ShareNamespace(c);
  return child;
}

void TXmlNode::RemoveChild(TXmlNode child) {
  xmlNode* c = child.node_;
  if (!c || c->parent != node_) throw EXMLError("The node is not a child of this node");
  TXmlDocument::CheckEditable(node_);
  xmlUnlinkNode(c);
  // The node and everything below it are gone. To move a node, pass it to InsertBefore directly,
  // which unlinks without freeing.
  xmlFreeNode(c);
}

std::vector<TXmlNode> TXmlNode::SelectNodes(std::string_view xpath) const {
  xml_library::Initialize();
  std::vector<TXmlNode> result;
  const std::string expression(xpath);
  xmlXPathObjectPtr found = nullptr;
  if (const TXmlDocument* owner = TXmlDocument::FromRaw(node_->doc)) {
    std::lock_guard guard(owner->XPathLock());
    xmlXPathContextPtr context = owner->XPathContext();
    // The context is shared, so node, size and position left by an earlier query are reset to what
    // a new context starts with.
    context->node = node_;
    context->contextSize = -1;
    context->proximityPosition = -1;
    found = xmlXPathEvalExpression(X(expression), context);
  } else {
    // A tree without an owning TXmlDocument gets a context of its own, with no selection
    // namespaces registered.
    xmlXPathContextPtr context = NewXPathContext(node_->doc);
    context->node = node_;
    found = xmlXPathEvalExpression(X(expression), context);
    xmlXPathFreeContext(context);
  }
  if (!found) throw EXMLError("Invalid XPath expression: " + expression);
  // Expressions such as count(a) are valid but give a number, string or boolean; the result is
  // freed before raising.
  if (found->type != XPATH_NODESET) {
    xmlXPathFreeObject(found);
    throw EXMLError("The XPath expression does not select nodes: " + expression);
  }
  // An empty selection can come without a node table.
  if (found->nodesetval) {
    result.reserve(static_cast<std::size_t>(found->nodesetval->nodeNr));
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
      xmlNode* node = found->nodesetval->nodeTab[i];
      // Namespace results are not real nodes and belong to the result object freed below, so a
      // handle to one would dangle.
      if (node->type != XML_NAMESPACE_DECL) result.emplace_back(node);
    }
  }
  xmlXPathFreeObject(found);
  return result;
}

TXmlNode TXmlNode::SelectSingleNode(std::string_view xpath) const {
  // Evaluates the full selection even though only its first node is returned.
  std::vector<TXmlNode> nodes = SelectNodes(xpath);
  return nodes.empty() ? TXmlNode() : nodes.front();
}

// ---- TXmlDocument ----

TXmlDocument::TXmlDocument() {
  xml_library::Initialize();
  xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (!doc) throw EXMLError("Out of memory");
  Adopt(doc, false);
}

TXmlDocument::~TXmlDocument() {
  FreeXPathContext();
  // Floating nodes go before the document, because xmlFreeNode consults the node's document to see
  // which strings it may free.
  for (xmlNode* node : floating_) xmlFreeNode(node);
  xmlFreeDoc(doc_);
}

// Takes ownership of doc and frees the previous tree with its floating nodes, which ends all
// handles into it. The selection namespaces stay and are registered again with the next context.
void TXmlDocument::Adopt(_xmlDoc* doc, bool readOnlyTree) {
  FreeXPathContext();
  for (xmlNode* node : floating_) xmlFreeNode(node);
  floating_.clear();
  if (doc_) xmlFreeDoc(doc_);
  doc_ = doc;
  // FromRaw finds the owner through this pointer; without it a read-only tree would pass
  // CheckEditable.
  doc_->_private = this;
  readOnlyTree_ = readOnlyTree;
}

// The library keeps a read-only tree's short texts inside their nodes, where its editing
// functions would free or overwrite them as blocks of their own.
void TXmlDocument::CheckEditable(const _xmlNode* node) {
  const TXmlDocument* owner = FromRaw(node->doc);
  if (owner && owner->readOnlyTree_) throw EXMLError("The document was loaded read-only and cannot be edited");
}

_xmlXPathContext* TXmlDocument::XPathContext() const {
  // Built on first use. The caller holds the XPath lock, as SelectNodes does; FreeXPathContext
  // takes it itself.
  if (!xpath_) {
    xpath_ = NewXPathContext(doc_);
    for (const auto& [prefix, uri] : namespaces_) xmlXPathRegisterNs(xpath_, X(prefix), X(uri));
  }
  return xpath_;
}

void TXmlDocument::FreeXPathContext() const {
  std::lock_guard guard(xpathLock_);
  if (xpath_) xmlXPathFreeContext(xpath_);
  xpath_ = nullptr;
}

TXmlDocument* TXmlDocument::FromRaw(_xmlDoc* doc) { return doc ? static_cast<TXmlDocument*>(doc->_private) : nullptr; }

bool TXmlDocument::LoadXML(std::string_view text) { return ParseText(text, false); }

bool TXmlDocument::LoadUTF8(std::string_view text) { return ParseText(text, true); }

bool TXmlDocument::ParseText(std::string_view text, bool forceUtf8) {
  xmlDocPtr doc = xml_library::Parse(text, {preserveWhiteSpace_, forceUtf8, readOnly_}, parseError_);
  // The current tree stays in place when parsing fails.
  if (!doc) return false;
  Adopt(doc, readOnly_);
  return true;
}

bool TXmlDocument::Load(const std::string& fileName) {
  std::string data;
  try {
    data = ReadWholeFile(fileName);
  } catch (const Exception& e) {
    // A file that cannot be read is reported like a parse error, with position 0, instead of
    // raising.
    parseError_ = TXmlParseError{e.Message(), {}, 0, 0};
    return false;
  }
  return LoadXML(data);
}

std::string TXmlDocument::Xml() const {
  return xml_library::SaveDocument(doc_, doc_->encoding ? S(doc_->encoding) : std::string(), false);
}

// The text is complete before the file is touched, so an error while building it leaves the file
// as it was.
void TXmlDocument::Save(const std::string& fileName) const { WriteFileAtomically(fileName, Xml()); }

TXmlNode TXmlDocument::AsNode() const { return TXmlNode(reinterpret_cast<xmlNode*>(doc_)); }

TXmlNode TXmlDocument::DocumentElement() const { return TXmlNode(xmlDocGetRootElement(doc_)); }

void TXmlDocument::SetDocumentElement(TXmlNode element) {
  if (!element || element.Raw()->type != XML_ELEMENT_NODE) throw EXMLError("The root must be an element");
  CheckEditable(AsNode().Raw());
  TXmlNode old = DocumentElement();
  // Without this the root would be removed right after being inserted before itself.
  if (old == element) return;
  // Inserting first means that a refused element leaves the old root in place.
  AsNode().InsertBefore(element, old);
  if (old) AsNode().RemoveChild(old);
}

// Registers the node so that it is freed with the document if it is never inserted.
TXmlNode TXmlDocument::Floating(_xmlNode* node) {
  if (!node) throw EXMLError("Out of memory");
  floating_.insert(node);
  return TXmlNode(node);
}

TXmlNode TXmlDocument::CreateElement(std::string_view qualifiedName, std::string_view namespaceURI) {
  const std::string name(qualifiedName);
  const std::size_t colon = name.find(':');
  const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
  if (local.empty() || xmlValidateQName(X(name), 0) != 0) throw EXMLError("Invalid element name: \"" + name + "\"");
  xmlNode* element = xmlNewDocNode(doc_, nullptr, X(local), nullptr);
  if (!element) throw EXMLError("Out of memory");
  if (!namespaceURI.empty() || colon != std::string::npos) {
    const std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
    // The element declares its own namespace: "a:b" becomes local name b with prefix a, and
    // without a prefix the URI becomes the default namespace. ShareNamespace can drop the
    // declaration on insertion.
    xmlNs* ns = xmlNewNs(element, X(std::string(namespaceURI)), prefix.empty() ? nullptr : X(prefix));
    xmlSetNs(element, ns);
  }
  return Floating(element);
}

TXmlNode TXmlDocument::CreateTextNode(std::string_view text) {
  const std::string clean = Clean(text);
  return Floating(xmlNewDocTextLen(doc_, X(clean), static_cast<int>(clean.size())));
}

TXmlNode TXmlDocument::CreateCDATASection(std::string_view text) {
  const std::string clean = Clean(text);
  return Floating(xmlNewCDataBlock(doc_, X(clean), static_cast<int>(clean.size())));
}

// Comments and processing instructions are written as they are, so text that would end them
// early is refused: the document must read back.
TXmlNode TXmlDocument::CreateComment(std::string_view text) {
  const std::string clean = Clean(text);
  // A final "-" would run into the closing mark and give "--->".
  if (clean.find("--") != std::string::npos || (!clean.empty() && clean.back() == '-'))
    throw EXMLError("A comment cannot hold \"--\" or end with \"-\"");
  return Floating(xmlNewDocComment(doc_, X(clean)));
}

TXmlNode TXmlDocument::CreateProcessingInstruction(std::string_view target, std::string_view data) {
  const std::string name(target);
  const std::string clean = Clean(data);
  // An NCName has no colon, and "xml" is reserved in any letter case.
  if (xmlValidateNCName(X(name), 0) != 0 || LowerAscii(name) == "xml")
    throw EXMLError("Invalid processing instruction target: \"" + name + "\"");
  if (clean.find("?>") != std::string::npos) throw EXMLError("A processing instruction cannot hold \"?>\"");
  return Floating(xmlNewDocPI(doc_, X(name), X(clean)));
}

TXmlNode TXmlDocument::ImportNode(TXmlNode node, bool deep) {
  if (!node || !IsChildKind(node.Raw())) throw EXMLError("This node cannot be imported");
  // The source is only read, so nodes of a read-only document can be copied. Without deep, the
  // library leaves out attributes and namespaces as well as children.
  return Floating(xmlDocCopyNode(node.Raw(), doc_, deep ? 1 : 0));
}

void TXmlDocument::SetSelectionNamespaces(std::string_view declarations) {
  std::vector<std::pair<std::string, std::string>> parsed;
  std::string prefix, uri;
  while (SplitDeclaration(declarations, prefix, uri)) parsed.emplace_back(prefix, uri);
  // Replaces the former set, and only after the whole text has parsed; a malformed declaration
  // raises with the old set intact.
  namespaces_ = std::move(parsed);
  // The cached context still has the old prefixes registered; the next query builds a new one.
  FreeXPathContext();
}

}  // namespace quillon
