#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/stream.h"
#include "core/project/formats/dsl_writer.h"
#include "core/project/formats/property_error_report.h"
#include "core/project/formats/xml_reader.h"
#include "core/project/formats/xml_writer.h"
#include "core/serialization/serialization_registry.h"
#include "core/project/formats/format_test_objects.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TFmtList;
using testing::TFmtProject;

class XMLFiler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::RegisterFormatTestObjects()) GTEST_SKIP() << "another class is registered as \"project\"";
    SetPropertyErrorReporter([this](const std::string& message) { reported.push_back(message); });
  }
  void TearDown() override {
    SetPropertyErrorReporter(nullptr);
    SetClassNotFoundProc(nullptr);
    SetFileEncoding("UTF-16");
  }

  // The document as UTF-8 text, laid out as files are.
  static std::string Xml(const std::shared_ptr<TFmtProject>& project) {
    TXMLWriter writer;
    EXPECT_TRUE(writer.WriteProject(project));
    writer.SetPrettyFormat(true);
    return writer.SaveAsXMLString();
  }
  static std::shared_ptr<TFmtProject> Read(const std::string& xml) {
    TXMLReader reader;
    if (!reader.LoadFromXMLString(xml)) throw std::runtime_error(reader.GetErrorString());
    return std::dynamic_pointer_cast<TFmtProject>(reader.Deserialize(nullptr));
  }
  static std::string ReadError(const std::string& xml) {
    try {
      Read(xml);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(read)";
  }
  static std::string Dsl(const std::shared_ptr<TFmtProject>& project) { return TDSLWriter().WriteToString(project); }
  static TFmtList& List(const std::shared_ptr<TFmtProject>& project, int index) {
    return dynamic_cast<TFmtList&>(*project->children[std::size_t(index)]);
  }

  std::vector<std::string> reported;
};

TEST_F(XMLFiler, WritesTheDocumentLayout) {
  auto project = std::make_shared<TFmtProject>();
  project->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  project->Title = "t";
  auto list = std::make_shared<TFmtList>();
  list->Name = "a b";
  list->Description = "a<b";
  list->Notes.SetText("one\r\ntwo");
  list->Script = "x";
  list->values["More"] = "line\nline";
  list->values["Tail"] = "ends\n";
  project->children.push_back(list);
  project->children.push_back(std::make_shared<testing::TFmtOrder>());
  EXPECT_EQ(Xml(project),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessera>\r\n  <project>\r\n    <cryptolevel>1</cryptolevel>\r\n"
            "    <title>t</title>\r\n    <fmtlist>\r\n      <description>a&amp;lt;b</description>\r\n"
            "      <flag>false</flag>\r\n      <name>\r\n        <![CDATA[a b]]>\r\n      </name>\r\n"
            "      <notes>\r\n        <![CDATA[one\r\ntwo\r\n]]>\r\n      </notes>\r\n      <number>0</number>\r\n"
            "      <ratio>0</ratio>\r\n      <script>\r\n        <![CDATA[x]]>\r\n      </script>\r\n"
            "      <as.more>\r\n        <![CDATA[line\nline]]>\r\n      </as.more>\r\n      <as.tail>ends\n</as.tail>\r\n"
            "    </fmtlist>\r\n    <fmtorder/>\r\n  </project>\r\n</tessera>\n");
}

TEST_F(XMLFiler, ValuesSurviveTextNodesAndCDATA) {
  auto project = std::make_shared<TFmtProject>();
  auto list = std::make_shared<TFmtList>();
  list->Name = "a<b & \"c\" 'd'";
  list->Description = "a<b&amp;'\"";
  list->Script = "if a < b then\r\n  x = \"]]>\"\r\nend if";
  list->Notes.SetText("lone\rcr\nlf");
  list->Ratio = 45292.5;
  list->Secret = "hidden";
  project->children.push_back(list);
  const std::string xml = Xml(project);
  EXPECT_NE(xml.find("<![CDATA[a&lt;b &amp; &quot;c&quot; &#39;d&#39;]]>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<ratio>45292.5</ratio>"), std::string::npos);
  EXPECT_EQ(xml.find("hidden"), std::string::npos);
  const auto back = Read(xml);
  EXPECT_EQ(List(back, 0).Name, list->Name);
  EXPECT_EQ(List(back, 0).Description, list->Description);
  EXPECT_EQ(List(back, 0).Script, list->Script);
  ASSERT_EQ(List(back, 0).Notes.Count(), 3);
  EXPECT_EQ(List(back, 0).Notes[1], "cr");
  EXPECT_EQ(List(back, 0).Ratio, 45292.5);
  EXPECT_EQ(List(back, 0).Secret, "hidden");
  EXPECT_EQ(Dsl(back), Dsl(project));
}

TEST_F(XMLFiler, ReadsWhatItKnowsAndSkipsTheRest) {
  const auto project = Read(
      "<TESSERA><project><title>t</title><retired>x</retired><fmtlist><as.colour>red</as.colour>"
      "<as.name>by custom store</as.name><as.unknown>n</as.unknown><count>many</count><ratio>x</ratio>"
      "<action.gone><name>y</name></action.gone></fmtlist><fmtlist/></project></TESSERA>");
  EXPECT_EQ(project->Title, "t");
  ASSERT_EQ(project->children.size(), 2u);
  EXPECT_EQ(List(project, 0).values.at("colour"), "red");
  EXPECT_EQ(List(project, 0).values.at("name"), "by custom store");
  EXPECT_EQ(List(project, 0).Count, 0);
  EXPECT_EQ(reported.size(), 1u);  // the ratio; integers read as 0
  EXPECT_EQ(List(project, 0).loadedCount, 1);
  EXPECT_EQ(List(project, 1).loadedCount, 0);  // an element without children
  EXPECT_EQ(project->loadedCount, 1);

  SetClassNotFoundProc([](const std::string&, bool& raise) { raise = true; });
  EXPECT_EQ(ReadError("<tessera><project><retired>x</retired><action.gone/></project></tessera>"),
            "class : action.gone not registered");
  EXPECT_EQ(ReadError("<tessera><nothing/></tessera>"), "class not found for : nothing");
  SetClassNotFoundProc(nullptr);
  EXPECT_EQ(Read("<tessera><nothing/></tessera>"), nullptr);
  EXPECT_EQ(Read("<tessera/>"), nullptr);
}

TEST_F(XMLFiler, WorksBelowAParentElementOfAnotherDocument) {
  auto document = std::make_shared<TXmlDocument>();
  TXmlNode outer = document->CreateElement("outer");
  document->SetDocumentElement(outer);
  TXmlNode holder = outer.AppendChild(document->CreateElement("holder"));
  TXmlNode empty = outer.AppendChild(document->CreateElement("empty"));

  auto project = std::make_shared<TFmtProject>();
  project->Title = "below";
  project->children.push_back(std::make_shared<TFmtList>());
  TXMLWriter(document, holder).WriteObject(*project);
  EXPECT_EQ(holder.FirstChild().NodeName(), "project");

  const auto back = std::dynamic_pointer_cast<TFmtProject>(TXMLReader(document, holder).Deserialize(nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Title, "below");
  EXPECT_EQ(back->children.size(), 1u);
  try {
    TXMLReader(document, empty);
    ADD_FAILURE() << "a parent without children was taken";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TXMLReader.Create - AParentElement has zero child nodes!");
  }
}

// The attribute form of a custom property: only multi-value texts insist on a CDATA section;
// line breaks come back as CR LF, as every unescaped value does.
TEST_F(XMLFiler, ReadsTheAttributeFormOfACustomProperty) {
  struct Case {
    const char* xml;
    const char* value;
  };
  const Case cases[] = {
      {"<CustomProperty name=\"p\" type=\"ptInteger\">5</CustomProperty>", "5"},
      {"<CustomProperty name=\"p\" type=\"ptString\">a&amp;lt;b</CustomProperty>", "a<b"},
      {"<CustomProperty name=\"p\" type=\"ptString\" MultiValue=\"1\"><![CDATA[l1\nl2]]></CustomProperty>", "l1\r\nl2"},
      {"<CustomProperty name=\"p\" type=\"ptStrings\" MultiValue=\"1\">plain</CustomProperty>", ""},
      {"<CustomProperty name=\"p\" type=\"unknown\">u</CustomProperty>", "u"},
      {"<CustomProperty name=\"p\" type=\"ptString\"/>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    TXmlDocument document;
    ASSERT_TRUE(document.LoadXML(c.xml));
    auto list = std::make_shared<TFmtList>();
    list->values["p"] = "before";
    TXMLReader::DoReadCustomProp(document.DocumentElement(), *list);
    EXPECT_EQ(list->values.at("p"), c.value);
  }
}

TEST_F(XMLFiler, BadDocumentsGiveClearErrors) {
  EXPECT_EQ(ReadError("<other><project/></other>"), "Invalid project file");
  EXPECT_EQ(ReadError("<tessera><project><!-- note --><title>t</title></project></tessera>"),
            "Invalid project file: the node \"#comment\" inside \"project\" is not an element");
  EXPECT_EQ(ReadError("<tessera>text</tessera>"),
            "Invalid project file: the node \"#text\" inside \"tessera\" is not an element");
  TXMLReader reader;
  EXPECT_FALSE(reader.LoadFromXMLString("<tessera><project></tessera>"));
  EXPECT_NE(reader.GetErrorString().find("\r\nLine : 1\r\nChar : "), std::string::npos) << reader.GetErrorString();
  std::string deep = "<tessera><project>";
  for (int i = 0; i < 100000; ++i) deep += "<fmtlist>";
  EXPECT_FALSE(reader.LoadFromXMLString(deep));
}

TEST_F(XMLFiler, FilesAreUtf16AndPassXmllint) {
  testing::TempFolder folder;
  const auto project = testing::MakeFormatTestProject();
  TXMLWriter writer;
  ASSERT_TRUE(writer.WriteProject(project));
  writer.SetPrettyFormat(true);
  const std::string file = folder / "x.tqx5";
  ASSERT_TRUE(writer.WriteToFile(file, UTF16));
  const std::string bytes = testing::TempFolder::Read(file);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);
  TXMLReader reader;
  ASSERT_TRUE(reader.LoadFile(file)) << reader.GetErrorString();
  const auto back = std::dynamic_pointer_cast<TFmtProject>(reader.Deserialize(nullptr));
  ASSERT_TRUE(back);
  EXPECT_EQ(Dsl(back), Dsl(project));

  SetFileEncoding("UTF-8");
  ASSERT_TRUE(writer.WriteToFile(file, UTF8));
  EXPECT_EQ(testing::TempFolder::Read(file).substr(0, 9), "\xEF\xBB\xBF<?xml ");
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);
}

TEST_F(XMLFiler, CopiesKeepValuesAndIDs) {
  const auto project = testing::MakeFormatTestProject();
  project->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  auto& source = List(project, 0);
  const auto copy = CopyXMLObject(source, project);
  auto* list = dynamic_cast<TFmtList*>(copy.get());
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list, &source);
  EXPECT_EQ(list->Password, source.Password);
  EXPECT_EQ(list->Description, source.Description);
  ASSERT_EQ(list->children.size(), 1u);
  EXPECT_EQ(list->GetRootObject(), std::dynamic_pointer_cast<ISerializable>(project));
}

}  // namespace
}  // namespace quillon
