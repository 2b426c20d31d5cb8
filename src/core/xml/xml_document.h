// The engine's XML document: a DOM tree with XPath selection over namespaces, loaded without
// external entities or network access. Every reader and writer of an XML format works on it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/base/exception.h"

struct _xmlNode;
struct _xmlDoc;
struct _xmlXPathContext;

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EXMLError, Exception);

enum class TXmlNodeType { Element, Attribute, Text, CData, EntityReference, ProcessingInstruction, Comment, Document, Other };

struct TXmlAttribute {
  std::string name;
  std::string value;
};

// A node of a document, by handle: it stays valid while its document lives and the node has
// not been removed. A default-made handle is "no node".
class TXmlNode {
 public:
  TXmlNode() = default;
  explicit TXmlNode(_xmlNode* node) : node_(node) {}

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const TXmlNode& other) const = default;
  _xmlNode* Raw() const { return node_; }

  TXmlNodeType NodeType() const;
  // The qualified name ("p:item"); "#text", "#cdata-section", "#comment", "#document" for the
  // nodes without one.
  std::string NodeName() const;
  std::string LocalName() const;
  std::string NamespaceURI() const;
  // Element and document: all text below, concatenated. Other nodes: their own content.
  std::string Text() const;
  // Element: replaces the children by one text node. Other nodes: their content. Characters
  // XML cannot carry are blanked.
  void SetText(std::string_view text);
  // The node's markup.
  std::string Xml() const;
  // The line of its document where the node starts; 0 when not known.
  int Line() const;

  TXmlNode Parent() const;
  TXmlNode FirstChild() const;
  TXmlNode LastChild() const;
  TXmlNode NextSibling() const;
  TXmlNode PreviousSibling() const;
  bool HasChildNodes() const { return static_cast<bool>(FirstChild()); }

  // Attributes by qualified name, compared exactly.
  bool HasAttribute(std::string_view name) const;
  std::string GetAttribute(std::string_view name) const;
  void SetAttribute(std::string_view name, std::string_view value);
  void RemoveAttribute(std::string_view name);
  std::vector<TXmlAttribute> Attributes() const;

  // Links child (a new node of the same document, or one moved from elsewhere in it) as the
  // last child, or before `before` (the last child when before is no node). Answers child.
  TXmlNode AppendChild(TXmlNode child);
  TXmlNode InsertBefore(TXmlNode child, TXmlNode before);
  // Unlinks and destroys the child and its subtree; handles to them become invalid.
  void RemoveChild(TXmlNode child);

  // XPath 1.0 with this node as context and the document's selection namespaces. An invalid
  // expression raises EXMLError.
  std::vector<TXmlNode> SelectNodes(std::string_view xpath) const;
  TXmlNode SelectSingleNode(std::string_view xpath) const;

 private:
  _xmlNode* node_ = nullptr;
};

struct TXmlParseError {
  std::string reason;
  std::string srcText;  // the line of the input the error was found on
  int line = 0;
  int linePos = 0;
};

class TXmlDocument {
 public:
  TXmlDocument();
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Replace the contents with the parsed text (any encoding the text declares). On malformed
  // input they answer false, keep the old contents and fill ParseError; they never raise.
  bool LoadXML(std::string_view text);
  // The same for text held in memory as UTF-8, whatever encoding its declaration names (text
  // written for a UTF-16 file but kept as a string).
  bool LoadUTF8(std::string_view text);
  bool Load(const std::string& fileName);
  const TXmlParseError& ParseError() const { return parseError_; }
  // Whether whitespace-only text between elements is kept when loading (default: dropped).
  bool PreserveWhiteSpace() const { return preserveWhiteSpace_; }
  void SetPreserveWhiteSpace(bool value) { preserveWhiteSpace_ = value; }
  // Whether loads build a compact tree that is only ever read (default: editable), for large
  // files read once. While such a tree is loaded, every edit of it raises EXMLError.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  // The document's bytes with an XML declaration, in its declared encoding (UTF-8 by default).
  std::string Xml() const;
  // Writes Xml() so that a failure leaves the old file; raises EStreamError.
  void Save(const std::string& fileName) const;

  TXmlNode AsNode() const;
  TXmlNode DocumentElement() const;
  // Replaces the root element (destroying the old one).
  void SetDocumentElement(TXmlNode element);

  // New nodes belong to the document but stand outside the tree until linked. A qualified
  // name with a namespace declares it on the element unless the place it is linked to has
  // it in scope already.
  TXmlNode CreateElement(std::string_view qualifiedName, std::string_view namespaceURI = {});
  TXmlNode CreateTextNode(std::string_view text);
  TXmlNode CreateCDATASection(std::string_view text);
  TXmlNode CreateComment(std::string_view text);
  TXmlNode CreateProcessingInstruction(std::string_view target, std::string_view data);
  // A copy of a node of another document (with its subtree when deep), outside the tree.
  TXmlNode ImportNode(TXmlNode node, bool deep);

  // Namespace declarations for XPath, as the text of xmlns:prefix="uri" declarations
  // separated by blanks. A text that is not such declarations raises EXMLError.
  void SetSelectionNamespaces(std::string_view declarations);
  const std::vector<std::pair<std::string, std::string>>& SelectionNamespaces() const { return namespaces_; }

  _xmlDoc* Raw() const { return doc_; }
  static TXmlDocument* FromRaw(_xmlDoc* doc);

 private:
  friend class TXmlNode;
  // Building a query context registers every XPath function, which costs more than most of the
  // queries a reader makes, so the document keeps one; callers lock XPathLock() while they use it.
  _xmlXPathContext* XPathContext() const;
  std::mutex& XPathLock() const { return xpathLock_; }
  void FreeXPathContext() const;
  // Raises EXMLError when node belongs to a tree loaded read-only.
  static void CheckEditable(const _xmlNode* node);
  bool ParseText(std::string_view text, bool forceUtf8);
  void Adopt(_xmlDoc* doc, bool readOnlyTree);
  TXmlNode Floating(_xmlNode* node);
  void Attached(_xmlNode* node) { floating_.erase(node); }

  _xmlDoc* doc_ = nullptr;
  std::unordered_set<_xmlNode*> floating_;  // created, not linked yet: freed with the document
  std::vector<std::pair<std::string, std::string>> namespaces_;
  TXmlParseError parseError_;
  bool preserveWhiteSpace_ = false;
  bool readOnly_ = false;
  bool readOnlyTree_ = false;  // the tree loaded now was loaded read-only
  mutable std::mutex xpathLock_;
  mutable _xmlXPathContext* xpath_ = nullptr;
};

}  // namespace quillon
