/*
 * Checks the XML document class from loading and error reports through queries and edits to
 * saving. Nodes are handles into the tree of their TXmlDocument, so an edit through one shows in
 * the others and in Xml(). Loading answers false and fills ParseError, while refused edits,
 * queries and saves throw EXMLError. SetReadOnly and SetPreserveWhiteSpace act on the next load,
 * so they have to be called before it.
 */
#include "core/xml/xml_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

// Gives "name=text" for each node, in the order of the list; for an attribute node the text is its
// value.
std::vector<std::string> Names(const std::vector<TXmlNode>& nodes) {
  std::vector<std::string> names;
  for (const TXmlNode& node : nodes) names.push_back(node.NodeName() + "=" + node.Text());
  return names;
}

TEST(XmlDocumentTest, MalformedInputAnswersFalseKeepsTheOldTreeAndSaysWhere) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<a><b/></a>"));
  // In order: a wrong end tag, no text at all, an undeclared entity, an undeclared prefix, a
  // control character, and a second root element.
  for (const char* bad : {"<a><b></a>", "", "<a>&undefined;</a>", "<p:a/>", "<a>\x01</a>", "<a/><b/>"}) {
    EXPECT_FALSE(doc.LoadXML(bad)) << bad;
    EXPECT_FALSE(doc.ParseError().reason.empty()) << bad;
  }
  EXPECT_EQ(doc.DocumentElement().NodeName(), "a");
  ASSERT_FALSE(doc.LoadXML("<a>\n  <b>\n  </c>\n</a>"));
  EXPECT_EQ(doc.ParseError().line, 3);
  EXPECT_EQ(doc.ParseError().srcText, "  </c>");
}

TEST(XmlDocumentTest, RefusesExternalEntities) {
  testing::TempFolder folder;
  const std::string secret = folder.Write("secret.txt", "SECRET");
  TXmlDocument doc;
  const std::string text = "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a>&e;</a>";
  // The load may refuse the document or leave the entity unread. Either passes, as long as the
  // file's text reaches neither the nodes nor the saved form.
  if (doc.LoadXML(text)) {
    EXPECT_EQ(doc.DocumentElement().Text().find("SECRET"), std::string::npos);
    EXPECT_EQ(doc.Xml().find("SECRET"), std::string::npos);
  }
}

TEST(XmlDocumentTest, RefusesEntitiesThatExpandFarBeyondTheirDocument) {
  // 200 KB of references to one 50 KB entity stand for 2.5 GB of text: the load must refuse it
  // at once rather than leave every later read of the text to expand it.
  const std::string big = "<!DOCTYPE r [<!ENTITY a \"" + std::string(50000, 'A') + "\">]>";
  std::string references;
  for (int i = 0; i < 50000; ++i) references += "&a;";
  TXmlDocument doc;
  EXPECT_FALSE(doc.LoadXML(big + "<r>" + references + "</r>"));
  EXPECT_FALSE(doc.ParseError().reason.empty());
  // The limit has to hold for attribute values too, not only for element text.
  EXPECT_FALSE(doc.LoadXML(big + "<r x=\"" + references + "\"/>"));

  // Nested entities, each ten of the one before.
  std::string laughs = "<!DOCTYPE r [<!ENTITY l0 \"lol\">";
  // l1 stands for ten "lol", l2 for a hundred, and so on up to l9 with 10^9 of them: about 3 GB of
  // text from a document of less than 1 KB.
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  EXPECT_FALSE(doc.LoadXML(laughs + "]><r>&l9;</r>"));
}

TEST(XmlDocumentTest, SmallInternalEntitiesReadAsTheirText) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<!DOCTYPE r [<!ENTITY who \"world\">]><r a=\"&who;!\">hello &who; &amp; &#233;</r>"))
      << doc.ParseError().reason;
  // Entities and character references are replaced in text and in attributes alike; &#233; is é,
  // the bytes C3 A9 in UTF-8.
  EXPECT_EQ(doc.DocumentElement().Text(), "hello world & \xC3\xA9");
  EXPECT_EQ(doc.DocumentElement().GetAttribute("a"), "world!");
}

TEST(XmlDocumentTest, DropsWhitespaceBetweenElementsUnlessAskedToKeepIt) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<a>\n  <b> x </b>\n</a>"));
  TXmlNode b = doc.DocumentElement().FirstChild();
  EXPECT_EQ(b.NodeName(), "b");
  // Only text made up wholly of whitespace is dropped; blanks around other text stay.
  EXPECT_EQ(b.Text(), " x ");
  doc.SetPreserveWhiteSpace(true);
  ASSERT_TRUE(doc.LoadXML("<a>\n  <b> x </b>\n</a>"));
  // The first child is now the line break and indentation before <b>.
  EXPECT_EQ(doc.DocumentElement().FirstChild().NodeType(), TXmlNodeType::Text);
}

TEST(XmlDocumentTest, BuildsSavesAndReadsBackEvenForbiddenCharacters) {
  TXmlDocument doc;
  TXmlNode root = doc.CreateElement("project");
  doc.SetDocumentElement(root);
  TXmlNode item = root.AppendChild(doc.CreateElement("item"));
  item.SetAttribute("name", "a\fb \"q\" <&>");
  // The form feed and \x01 are not allowed in XML and are each saved as a space. That is why two
  // spaces follow "break" when it is read back: one for \x01 and one that was there already.
  item.SetText(std::string("page\fbreak\x01 & <tag>", 19));
  root.AppendChild(doc.CreateComment("note"));
  root.AppendChild(doc.CreateCDATASection("raw <x>"));
  root.InsertBefore(doc.CreateTextNode("first"), item);
  root.InsertBefore(doc.CreateTextNode("second"), item);  // neighbouring text stays two nodes

  TXmlDocument back;
  ASSERT_TRUE(back.LoadXML(doc.Xml())) << back.ParseError().reason << "\n" << doc.Xml();
  TXmlNode item2 = back.DocumentElement().SelectSingleNode("item");
  ASSERT_TRUE(item2);
  EXPECT_EQ(item2.GetAttribute("name"), "a b \"q\" <&>");
  EXPECT_EQ(item2.Text(), "page break  & <tag>");
  EXPECT_EQ(back.DocumentElement().SelectSingleNode("comment()").Text(), "note");
  EXPECT_EQ(doc.Xml().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
}

TEST(XmlDocumentTest, MovesRemovesAndRefusesCycles) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<r><a><x/></a><b/></r>"));
  TXmlNode r = doc.DocumentElement();
  TXmlNode a = r.FirstChild();
  TXmlNode b = a.NextSibling();
  TXmlNode x = a.FirstChild();
  // Appending a node that is already linked moves it, so x leaves a.
  b.AppendChild(x);
  EXPECT_EQ(r.Xml(), "<r><a/><b><x/></b></r>");
  // x is inside b by now, so this would make b its own descendant.
  EXPECT_THROW(x.AppendChild(b), EXMLError);
  r.RemoveChild(a);
  EXPECT_EQ(r.Xml(), "<r><b><x/></b></r>");
  // RemoveChild takes direct children only, and x is a child of b.
  EXPECT_THROW(r.RemoveChild(x), EXMLError);
  TXmlDocument other;
  // A node of another document cannot be linked directly; ImportNode makes a copy that belongs to
  // this one.
  EXPECT_THROW(r.AppendChild(other.CreateElement("y")), EXMLError);
  r.AppendChild(doc.ImportNode(other.CreateElement("y"), true));
  EXPECT_EQ(r.Xml(), "<r><b><x/></b><y/></r>");
  doc.CreateElement("never-linked");  // freed with the document
}

TEST(XmlDocumentTest, AttributesAreExactByName) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<a xmlns:p='urn:p' p:k='1' K='2' k='3' e='x&amp;&lt;&#65;'/>"));
  TXmlNode a = doc.DocumentElement();
  EXPECT_TRUE(a.HasAttribute("p:k"));
  EXPECT_EQ(a.GetAttribute("K"), "2");
  EXPECT_EQ(a.GetAttribute("k"), "3");
  EXPECT_FALSE(a.HasAttribute("x"));
  EXPECT_EQ(a.GetAttribute("e"), "x&<A");
  a.RemoveAttribute("e");
  a.SetAttribute("p:k", "4");
  a.SetAttribute("p:new", "5");
  a.RemoveAttribute("K");
  std::vector<std::string> seen;
  for (const TXmlAttribute& attr : a.Attributes()) seen.push_back(attr.name + "=" + attr.value);
  // Changing p:k keeps its place, and the new attribute goes to the end. The xmlns:p declaration
  // is not listed as an attribute.
  EXPECT_EQ(seen, (std::vector<std::string>{"p:k=4", "k=3", "p:new=5"}));
  EXPECT_THROW(a.SelectSingleNode("@p:new"), EXMLError);  // the prefix is not a selection namespace
}

TEST(XmlDocumentTest, XPathAddressesTheDefaultNamespaceThroughAPrefix) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<project xmlns='urn:q' xmlns:x='urn:x'><target name='t1'/><x:target name='t2'/>"
                          "<target name='t3'/></project>"));
  // In XPath a name without a prefix means no namespace, so it does not find elements in a default
  // namespace.
  EXPECT_TRUE(doc.DocumentElement().SelectNodes("target").empty());
  // The prefixes here are for queries only: "d" does not occur in the document. Either kind of
  // quote and a trailing blank are accepted.
  doc.SetSelectionNamespaces("xmlns:d=\"urn:q\" xmlns:x='urn:x' ");
  EXPECT_EQ(Names(doc.AsNode().SelectNodes("/d:project/d:target/@name")),
            (std::vector<std::string>{"name=t1", "name=t3"}));
  EXPECT_EQ(doc.DocumentElement().SelectSingleNode("x:target").GetAttribute("name"), "t2");
  // No match gives an empty node, not an exception.
  EXPECT_FALSE(doc.DocumentElement().SelectSingleNode("d:missing"));
  EXPECT_THROW(doc.AsNode().SelectNodes("//d:target["), EXMLError);
  // A valid expression that yields a number instead of nodes is refused as well.
  EXPECT_THROW(doc.AsNode().SelectNodes("count(//d:target)"), EXMLError);
  EXPECT_THROW(doc.SetSelectionNamespaces("d=urn:q"), EXMLError);
}

// The document keeps one query context between queries: each query starts from its own node,
// and a reload or a new set of namespaces is seen by the next query.
TEST(XmlDocumentTest, QueriesStartAfreshOnTheDocumentLoadedLast) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<r><a n='1'/><a n='2'/><b><a n='3'/></b></r>"));
  // The position counts within each parent: the a inside b is the first there, so only n=2
  // matches.
  EXPECT_EQ(Names(doc.AsNode().SelectNodes("//a[2]/@n")), (std::vector<std::string>{"n=2"}));
  TXmlNode b = doc.DocumentElement().SelectSingleNode("b");
  // The query starts from b, so a[1] is the child of b and not the first a of the document.
  EXPECT_EQ(b.SelectSingleNode("a[1]").GetAttribute("n"), "3");
  EXPECT_EQ(b.SelectNodes("..").front().NodeName(), "r");
  ASSERT_TRUE(doc.LoadXML("<q xmlns='urn:q'><a n='4'/></q>"));
  EXPECT_TRUE(doc.AsNode().SelectNodes("//a").empty());
  doc.SetSelectionNamespaces("xmlns:d='urn:q'");
  EXPECT_EQ(doc.AsNode().SelectSingleNode("//d:a").GetAttribute("n"), "4");
  // An empty text clears the prefixes, after which "d" is unknown and the query throws.
  doc.SetSelectionNamespaces("");
  EXPECT_THROW(doc.AsNode().SelectNodes("//d:a"), EXMLError);
}

TEST(XmlDocumentTest, NewElementsShareANamespaceTheirParentDeclares) {
  TXmlDocument doc;
  TXmlNode root = doc.CreateElement("q:project", "urn:q");
  doc.SetDocumentElement(root);
  root.AppendChild(doc.CreateElement("q:target", "urn:q"));
  root.AppendChild(doc.CreateElement("other", "urn:o"));
  // q:target reuses the declaration of its parent, while "other" needs one of its own.
  EXPECT_EQ(root.Xml(), "<q:project xmlns:q=\"urn:q\"><q:target/><other xmlns=\"urn:o\"/></q:project>");
  EXPECT_THROW(doc.CreateElement("1bad"), EXMLError);
  EXPECT_THROW(root.SetAttribute("a b", "x"), EXMLError);
  // XML allows neither "--" inside a comment nor "-" at its end, and "?>" would end a processing
  // instruction early. Such content is refused when the node is made, not when it is saved.
  EXPECT_THROW(doc.CreateComment("a--b"), EXMLError);
  EXPECT_THROW(doc.CreateComment("ends-"), EXMLError);
  EXPECT_THROW(doc.CreateProcessingInstruction("xml", "version='1.0'"), EXMLError);
  EXPECT_THROW(doc.CreateProcessingInstruction("pi", "a ?> b"), EXMLError);
  // CDATA is treated differently: a "]]>" inside it is accepted and must come back whole after
  // saving and loading.
  root.AppendChild(doc.CreateCDATASection("a ]]> b"));
  root.AppendChild(doc.CreateProcessingInstruction("pi", "data"));
  TXmlDocument back;
  ASSERT_TRUE(back.LoadXML(doc.Xml())) << doc.Xml();
  EXPECT_EQ(back.DocumentElement().Text(), "a ]]> b");
}

TEST(XmlDocumentTest, LoadsAndSavesFiles) {
  testing::TempFolder folder;
  TXmlDocument doc;
  EXPECT_FALSE(doc.Load(folder / "missing.xml"));
  EXPECT_FALSE(doc.ParseError().reason.empty());
  // The byte E9 is é in ISO-8859-1. In memory the text is UTF-8, and Save goes back to the
  // declared encoding, so the file holds the single byte again.
  const std::string latin = folder.Write("latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>");
  ASSERT_TRUE(doc.Load(latin));
  EXPECT_EQ(doc.DocumentElement().Text(), "é");
  doc.Save(folder / "out.xml");
  EXPECT_EQ(testing::TempFolder::Read(folder / "out.xml"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>\n");
}

// A large document reaches the parser a piece at a time, and a read-only load keeps short
// texts inside their nodes: neither may change what is read, nor where an error is reported.
TEST(XmlDocumentTest, LargeDocumentsReadTheSameEditableOrReadOnly) {
  constexpr int kItems = 20000;
  std::string text = "<r>\n";
  // The lengths run from 0 to 39 for the attribute and from 0 to 29 for the letters after é, so
  // empty, short and longer values all occur.
  for (int i = 0; i < kItems; ++i) {
    text += "<i n=\"" + std::to_string(i) + "\" long=\"" + std::string(i % 40, 'x') + "\">\xC3\xA9" +
            std::string(i % 30, 'y') + "</i>\n";
  }
  for (const bool readOnly : {false, true}) {
    TXmlDocument doc;
    doc.SetReadOnly(readOnly);
    ASSERT_TRUE(doc.LoadXML(text + "</r>")) << doc.ParseError().reason;
    const std::vector<TXmlNode> items = doc.AsNode().SelectNodes("//i");
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) {
      const TXmlNode item = items[static_cast<std::size_t>(i)];
      ASSERT_EQ(item.GetAttribute("n"), std::to_string(i));
      ASSERT_EQ(item.GetAttribute("long"), std::string(i % 40, 'x'));
      ASSERT_EQ(item.Text(), "\xC3\xA9" + std::string(i % 30, 'y'));
    }
    // 12345 % 30 is 15, hence fifteen letters.
    EXPECT_EQ(doc.AsNode().SelectSingleNode("//i[@n='12345']/text()").Text(), "\xC3\xA9" + std::string(15, 'y'));

    EXPECT_FALSE(doc.LoadXML(text + "<x></r>"));
    EXPECT_EQ(doc.ParseError().line, kItems + 2);
    EXPECT_EQ(doc.ParseError().srcText, "<x></r>");
  }
}

// Every edit of a tree loaded read-only is refused before it touches the tree; a later load
// without the option gives a tree that can be edited again.
TEST(XmlDocumentTest, ATreeLoadedReadOnlyRefusesEdits) {
  const std::string text = "<r a=\"1\"><b>short</b><c>a text longer than a node holds</c></r>";
  TXmlDocument doc;
  doc.SetReadOnly(true);
  ASSERT_TRUE(doc.LoadXML(text));
  TXmlNode root = doc.DocumentElement();
  TXmlNode b = root.FirstChild();
  // Making a node is still allowed on a read-only document; only linking it into the tree is
  // refused.
  TXmlNode spare = doc.CreateElement("spare");
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"SetText of an element", [&] { b.SetText("other"); }},
      {"SetText of a text", [&] { b.FirstChild().SetText("other"); }},
      {"SetAttribute", [&] { root.SetAttribute("a", "2"); }},
      {"RemoveAttribute", [&] { root.RemoveAttribute("a"); }},
      {"AppendChild", [&] { root.AppendChild(spare); }},
      {"InsertBefore", [&] { root.InsertBefore(spare, b); }},
      {"RemoveChild", [&] { root.RemoveChild(b); }},
      {"SetDocumentElement", [&] { doc.SetDocumentElement(spare); }},
  };
  for (const auto& [name, edit] : edits) {
    EXPECT_THROW(edit(), EXMLError) << name;
  }
  // The unchanged text shows that no refused edit was partly carried out.
  EXPECT_EQ(doc.DocumentElement().Xml(), text);

  doc.SetReadOnly(false);
  ASSERT_TRUE(doc.LoadXML(text));
  // The nodes are fetched again, since the handles taken above belong to the earlier tree.
  doc.DocumentElement().FirstChild().SetText("edited");
  doc.DocumentElement().SetAttribute("a", "2");
  EXPECT_EQ(doc.DocumentElement().Xml(), "<r a=\"2\"><b>edited</b><c>a text longer than a node holds</c></r>");
}

// UTF-7 reads plain markup as it stands but writes "<" as "+ADw-", so what it would write
// could never be read again: saving in it is refused, and the file on disk stays as it was.
TEST(XmlDocumentTest, RefusesToWriteAnEncodingItCouldNotReadBack) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadXML("<?xml version=\"1.0\" encoding=\"UTF-7\"?><r a=\"1\">x</r>")) << doc.ParseError().reason;
  try {
    (void)doc.Xml();
    FAIL() << "a UTF-7 document was written";
  } catch (const EXMLError& e) {
    EXPECT_NE(e.Message().find("\"UTF-7\""), std::string::npos) << e.Message();
  }

  // Encodings the reader recognises from their first bytes still round-trip.
  for (const bool littleEndian : {true, false}) {
    const std::string ascii = std::string("<?xml version=\"1.0\" encoding=\"UTF-16") + (littleEndian ? "LE" : "BE") +
                              "\"?><r a=\"1\">x</r>";
    std::string wide;
    // Each ASCII character becomes two bytes, with the zero byte second for little-endian and
    // first for big-endian. No byte order mark is written.
    for (const char c : ascii) wide += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    TXmlDocument other;
    ASSERT_TRUE(other.LoadXML(wide)) << other.ParseError().reason;
    TXmlDocument back;
    ASSERT_TRUE(back.LoadXML(other.Xml())) << back.ParseError().reason;
    EXPECT_EQ(back.DocumentElement().GetAttribute("a"), "1");
  }
}

}  // namespace
}  // namespace quillon
