#include "core/serialization/qlxml_reader.h"
#include "core/serialization/qlxml_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/serialization/qlxml_copy.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

QUILLON_ENUM(TQxKind, qkFirst, qkSecond, qkThird)

// One published property of each kind the format stores.
class TQxItem : public TSerializableObject {
  QUILLON_CLASS(TQxItem, TSerializableObject)

 public:
  std::string Text;
  std::string Script;
  bool Flag = false;
  int32_t Count = 0;
  double Ratio = 0;
  TQxKind Kind = qkFirst;
  TStringList Lines;
  std::string Secret;
  std::string Hidden;
  std::vector<std::shared_ptr<ISerializable>> Children;

  void GetChildren(const TSerializeChildProc& proc) override {
    for (auto& child : Children) proc(child);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override { Children.push_back(child); }
  std::string GetRenamedProperty(const std::string& name) const override {
    return name == "OldText" ? std::string("Text") : name;
  }
};
QUILLON_IMPLEMENT_CLASS(TQxItem) {
  c.SerializeAs("test.qxitem");
  c.Property("Text", &TQxItem::Text);
  c.Property("Script", &TQxItem::Script).TypeName("TScriptProperty");
  c.Property("Flag", &TQxItem::Flag);
  c.Property("Count", &TQxItem::Count).Default(0);
  c.Property("Ratio", &TQxItem::Ratio);
  c.Property("Kind", &TQxItem::Kind).Default(qkFirst);
  c.Property("Lines", [](const TQxItem& i) -> const TStringList& { return i.Lines; });
  c.Property("Secret", &TQxItem::Secret).SerializeEncrypted();
  c.Property("Hidden", &TQxItem::Hidden).Stored(false);
}

// Keeps properties its class does not declare.
class TQxCustom : public TSerializableObject, public ICustomPropertyObject {
  QUILLON_CLASS(TQxCustom, TSerializableObject)

 public:
  std::map<std::string, std::pair<TCustomPropType, std::string>> Values;

  void UpdateProperty(const std::string& name, const std::string& value) override { Values[name].second = value; }
  bool HasProperty(const std::string& name) const override { return Values.count(name) > 0; }
  void WriteProperties(ICustomPropertyWriter& writer) override {
    for (const auto& [name, value] : Values) writer.WriteProperty(name, value.first, value.second);
  }
};
QUILLON_IMPLEMENT_CLASS(TQxCustom) { c.SerializeAs("test.qxcustom"); }

// Its text cannot be read: writing it fails half way.
class TQxFailing : public TSerializableObject {
  QUILLON_CLASS(TQxFailing, TSerializableObject)

 public:
  std::string Broken() const { throw Exception("the value is gone"); }
  void SetBroken(const std::string&) {}
};
QUILLON_IMPLEMENT_CLASS(TQxFailing) {
  c.SerializeAs("test.qxfailing");
  c.Property("Broken", &TQxFailing::Broken, &TQxFailing::SetBroken);
}

class QLXML : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TSerializationRegistry::RegisterClasses<TQxItem, TQxCustom, TQxFailing>(); }
  void SetUp() override {
    savedEncoding_ = GetFileEncoding();
    SetFileEncoding("UTF-16");
  }
  void TearDown() override {
    SetFileEncoding(savedEncoding_);
    SetClassNotFoundProc(nullptr);
  }

  static std::string Write(const std::shared_ptr<ISerializable>& object) {
    TQLXMLWriter writer;
    EXPECT_TRUE(writer.WriteRootObject(object));
    return writer.SaveAsXMLString();
  }
  static std::shared_ptr<ISerializable> Read(const std::string& xml) {
    TQLXMLReader reader;
    EXPECT_TRUE(reader.LoadFromXMLString(xml)) << reader.GetErrorString();
    std::shared_ptr<ISerializable> result;
    reader.ReadRootObject(nullptr, nullptr, result);
    return result;
  }
  static std::shared_ptr<TQxItem> RoundTrip(const std::shared_ptr<TQxItem>& item) {
    return std::dynamic_pointer_cast<TQxItem>(Read(Write(item)));
  }
  // A document holding one TQxItem element with the given inner XML.
  static std::string Document(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?><QLXML><Object Class=\"TQxItem\" XMLID=\"{X}\">" + inner +
           "</Object></QLXML>";
  }

 private:
  std::string savedEncoding_;
};

TEST_F(QLXML, WritesObjectsWithSortedPropertiesAndTheirMarks) {
  auto item = std::make_shared<TQxItem>();
  item->Text = "plain";
  item->Script = "two words";
  item->Flag = true;
  item->Ratio = 45292.5;
  item->Kind = qkThird;
  item->Hidden = "never";
  auto document = std::make_shared<TXmlDocument>();
  ASSERT_TRUE(document->LoadUTF8(Write(item)));
  TXmlNode object = document->DocumentElement().FirstChild();
  EXPECT_EQ(document->DocumentElement().NodeName(), "QLXML");
  EXPECT_EQ(object.GetAttribute("Class"), "TQxItem");
  EXPECT_EQ(object.GetAttribute("XMLID"), item->GetObjectID());
  std::vector<std::string> seen;
  for (TXmlNode p = object.FirstChild(); p; p = p.NextSibling()) {
    seen.push_back(p.GetAttribute("name") + "|" + p.GetAttribute("type") + "|" + p.GetAttribute("MultiValue") + "|" +
                   p.Text());
  }
  // Count and Kind at their defaults, empty texts, the empty list and Hidden are left out.
  EXPECT_EQ(seen, (std::vector<std::string>{"Flag|Boolean||true", "Kind|TQxKind||qkThird", "Ratio|Double||45292.5",
                                            "Script|TScriptProperty|1|two words", "Text|string|0|plain"}));
  EXPECT_EQ(object.FirstChild().NextSibling().NextSibling().NextSibling().FirstChild().NodeType(), TXmlNodeType::CData);
}

TEST_F(QLXML, ReadsEveryKindBack) {
  auto item = std::make_shared<TQxItem>();
  item->Text = "text";
  item->Flag = true;
  item->Count = -7;
  item->Ratio = 0.1 + 0.2;
  item->Kind = qkSecond;
  item->Lines.SetText("one\r\ntwo <&> x]]>y\r\n");
  item->Secret = "pa55";
  auto copy = RoundTrip(item);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), item.get());
  EXPECT_EQ(copy->GetObjectID(), item->GetObjectID());
  EXPECT_EQ(copy->Text, "text");
  EXPECT_TRUE(copy->Flag);
  EXPECT_EQ(copy->Count, -7);
  EXPECT_DOUBLE_EQ(copy->Ratio, 0.3);
  EXPECT_EQ(copy->Kind, qkSecond);
  EXPECT_EQ(copy->Lines.Text(), item->Lines.Text());
  EXPECT_EQ(copy->Secret, "pa55");
  EXPECT_TRUE(copy->GetObjectStates().Empty());
  EXPECT_TRUE(item->GetObjectStates().Empty());
}

struct TextCase {
  const char* name;
  std::string value;
  std::string expected;
};

class QLXMLText : public QLXML, public ::testing::WithParamInterface<TextCase> {};

// Each value goes once as it is (a text node unless it holds white space) and once after a
// blank (always a CDATA section).
TEST_P(QLXMLText, ComesBackThroughTextNodeAndCData) {
  const TextCase& c = GetParam();
  for (const std::string& prefix : {std::string(), std::string("a b")}) {
    auto item = std::make_shared<TQxItem>();
    item->Text = prefix + c.value;
    const std::string xml = Write(item);
    auto copy = std::dynamic_pointer_cast<TQxItem>(Read(xml));
    ASSERT_TRUE(copy) << xml;
    EXPECT_EQ(copy->Text, prefix + c.expected) << xml;
  }
}

// A copy reads the writer's document without its text: it must give what the text gives, the
// carriage returns and the characters XML forbids included.
TEST_P(QLXMLText, ACopyGivesWhatTheTextGives) {
  const TextCase& c = GetParam();
  for (const std::string& prefix : {std::string(), std::string("a b")}) {
    auto item = std::make_shared<TQxItem>();
    item->Text = prefix + c.value;
    item->Script = c.value;
    item->Lines.SetText(prefix + c.value);
    auto viaText = std::dynamic_pointer_cast<TQxItem>(Read(Write(item)));
    auto copy = std::dynamic_pointer_cast<TQxItem>(CopyQLXMLObject(item, nullptr));
    ASSERT_TRUE(viaText);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Text, prefix + c.expected);
    EXPECT_EQ(copy->Text, viaText->Text);
    EXPECT_EQ(copy->Script, viaText->Script);
    EXPECT_EQ(copy->Lines.Text(), viaText->Lines.Text());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, QLXMLText,
    ::testing::Values(TextCase{"LessThan", "a<b", "a<b"}, TextCase{"EntityText", "&amp;", "&amp;"},
                      TextCase{"CDataEnd", "x]]>y", "x]]>y"}, TextCase{"Placeholder", "[[-xy-amp--]]", "[[-xy-amp--]]"},
                      TextCase{"Quotes", "'\"", "'\""}, TextCase{"FormFeed", "a\fb", "a b"},
                      TextCase{"LoneCR", "a\rb", "a\r\nb"}, TextCase{"LoneLF", "a\nb", "a\r\nb"},
                      TextCase{"CRLF", "a\r\nb", "a\r\nb"}, TextCase{"NonAscii", "é€😀", "é€😀"},
                      TextCase{"Control", "a\x01" "b\x7f", "a b\x7f"}, TextCase{"BadUtf8", "a\xff", "a "},
                      TextCase{"CRCRLF", "\r\r\n", "\r\n\r\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(QLXML, NumbersIgnoreTheCLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  // Whichever decimal-comma locale the machine has; the format must not depend on it.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name)) break;
  }
  auto item = std::make_shared<TQxItem>();
  item->Ratio = 45292.5;
  const std::string xml = Write(item);
  auto copy = std::dynamic_pointer_cast<TQxItem>(Read(xml));
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_NE(xml.find(">45292.5<"), std::string::npos) << xml;
  ASSERT_TRUE(copy);
  EXPECT_DOUBLE_EQ(copy->Ratio, 45292.5);
}

TEST_F(QLXML, SavedFilesAreWellFormedForXmllint) {
  testing::TempFolder folder;
  auto item = std::make_shared<TQxItem>();
  item->Text = "a<b & x]]>y\r\nline\f";
  item->Lines.SetText("x]]>y\r\n&amp;");
  auto custom = std::make_shared<TQxCustom>();
  custom->Values["Note"] = {ptString, "two words ]]> <"};
  item->Children.push_back(custom);
  for (const char* encoding : {"UTF-16", "UTF-8"}) {
    SetFileEncoding(encoding);
    TQLXMLWriter writer;
    writer.SetPrettyFormat(true);
    ASSERT_TRUE(writer.WriteRootObject(item));
    const std::string file = folder / (std::string(encoding) + ".qlxml");
    ASSERT_TRUE(writer.SaveFile(file));
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0) << encoding;
    TQLXMLReader reader;
    ASSERT_TRUE(reader.LoadFile(file)) << reader.GetErrorString();
    std::shared_ptr<ISerializable> result;
    reader.ReadRootObject(nullptr, nullptr, result);
    auto copy = std::dynamic_pointer_cast<TQxItem>(result);
    ASSERT_TRUE(copy) << encoding;
    EXPECT_EQ(copy->Text, "a<b & x]]>y\r\nline ");
    EXPECT_EQ(copy->Lines.Text(), item->Lines.Text());
    ASSERT_EQ(copy->Children.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<TQxCustom>(copy->Children[0])->Values["Note"].second, "two words ]]> <");
  }
}

TEST_F(QLXML, StoredTypesFitTheirFamiliesOrNeedAConversion) {
  const std::string xml = Document(
      "<Property MultiValue=\"0\" name=\"Text\" type=\"WideString\">wide</Property>"
      "<Property name=\"Kind\" type=\"Integer\">qkThird</Property>"
      "<Property name=\"Flag\" type=\"WordBool\">true</Property>");
  auto plain = std::dynamic_pointer_cast<TQxItem>(Read(xml));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Text, "wide");
  EXPECT_EQ(plain->Kind, qkFirst);  // an Integer is no TQxKind without a conversion
  EXPECT_TRUE(plain->Flag);

  TSerializationRegistry::RegisterTypeConversion("Integer", "TQxKind", [](const std::string& text) {
    return text == "qkThird" ? std::string("qkSecond") : text;
  });
  auto converted = std::dynamic_pointer_cast<TQxItem>(Read(xml));
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->Kind, qkSecond);
}

TEST_F(QLXML, ObjectsWithoutAnIDGetOneWhenWritten) {
  auto item = std::make_shared<TQxItem>();
  item->SetObjectID("");
  const std::string xml = Write(item);
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case hexadecimal digits.
  const std::string id = item->GetObjectID();
  ASSERT_EQ(id.size(), 38u);
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i == 0) EXPECT_EQ(c, '{');
    else if (i == 37) EXPECT_EQ(c, '}');
    else if (i == 9 || i == 14 || i == 19 || i == 24) EXPECT_EQ(c, '-');
    else EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << id;
  }
  EXPECT_NE(xml.find("XMLID=\"" + item->GetObjectID() + "\""), std::string::npos);
}

TEST_F(QLXML, MultiValueWithoutCDataReadsEmpty) {
  auto item = std::dynamic_pointer_cast<TQxItem>(
      Read(Document("<Property MultiValue=\"1\" name=\"Text\" type=\"string\">not cdata</Property>"
                    "<Property MultiValue=\"1\" name=\"OldText\" type=\"string\"/>")));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Text, "");
  auto renamed = std::dynamic_pointer_cast<TQxItem>(
      Read(Document("<Property MultiValue=\"0\" name=\"OldText\" type=\"string\">renamed</Property>")));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->Text, "renamed");
}

TEST_F(QLXML, UnknownClassesAreSkippedWithTheirContentUnlessTheHostRaises) {
  const std::string xml = Document(
      "<Object Class=\"TNoSuchClass\" XMLID=\"{A}\"><Object Class=\"TQxItem\" XMLID=\"{B}\"/></Object>"
      "<Object Class=\"TQxItem\" XMLID=\"{C}\"/>");
  auto item = std::dynamic_pointer_cast<TQxItem>(Read(xml));
  ASSERT_TRUE(item);
  ASSERT_EQ(item->Children.size(), 1u);
  EXPECT_EQ(item->Children[0]->GetObjectID(), "{C}");
  EXPECT_EQ(item->Children[0]->GetRootObject(), item);

  std::string asked;
  SetClassNotFoundProc([&](const std::string& name, bool& raise) {
    asked = name;
    raise = true;
  });
  TQLXMLReader reader;
  ASSERT_TRUE(reader.LoadFromXMLString(xml));
  std::shared_ptr<ISerializable> result;
  try {
    reader.ReadRootObject(nullptr, nullptr, result);
    ADD_FAILURE() << "no exception";
  } catch (const ESerializableClassNotFound& e) {
    EXPECT_EQ(e.Message(), "class : TNoSuchClass not registered");
    EXPECT_EQ(e.ClassTypeName(), "TNoSuchClass");
  }
  EXPECT_EQ(asked, "TNoSuchClass");
}

TEST_F(QLXML, CustomPropertiesKeepTheirTypesAndForms) {
  auto custom = std::make_shared<TQxCustom>();
  custom->Values["Count"] = {ptInteger, "42"};
  custom->Values["Single"] = {ptString, "word"};
  custom->Values["Multi"] = {ptStrings, "line one\r\nline two"};
  const std::string xml = Write(custom);
  EXPECT_NE(xml.find("<CustomProperty name=\"Count\" type=\"ptInteger\">42</CustomProperty>"), std::string::npos);
  EXPECT_NE(xml.find("<CustomProperty MultiValue=\"0\" name=\"Single\" type=\"ptString\">word</CustomProperty>"),
            std::string::npos);
  auto copy = std::dynamic_pointer_cast<TQxCustom>(Read(xml));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Values["Count"].second, "42");
  EXPECT_EQ(copy->Values["Single"].second, "word");
  EXPECT_EQ(copy->Values["Multi"].second, "line one\r\nline two");
}

class QLXMLSecrets : public QLXML, public ::testing::WithParamInterface<TCryptoAlgorithm> {};

TEST_P(QLXMLSecrets, FilesHoldSecretsEncipheredAndReadThemBack) {
  testing::TempFolder folder;
  auto item = std::make_shared<TQxItem>();
  item->Secret = "S3cret-Value";
  // In memory the value stays as it is.
  EXPECT_NE(Write(item).find(">S3cret-Value<"), std::string::npos);

  TQLXMLWriter writer;
  writer.SetSecretsAlgorithm(GetParam());
  ASSERT_TRUE(writer.WriteRootObject(item));
  const std::string file = folder / "secret.qlxml";
  ASSERT_TRUE(writer.SaveFile(file));
  const std::string bytes = testing::TempFolder::Read(file);
  EXPECT_EQ(bytes.find("S3cret-Value"), std::string::npos);
  EXPECT_EQ(bytes.find(TEncoding::Utf16().Encode("S3cret-Value")), std::string::npos);
  EXPECT_NE(bytes.find(TEncoding::Utf16().Encode("Encrypted=\"")), std::string::npos);

  TQLXMLReader reader;
  ASSERT_TRUE(reader.LoadFile(file)) << reader.GetErrorString();
  std::shared_ptr<ISerializable> result;
  reader.ReadRootObject(nullptr, nullptr, result);
  auto copy = std::dynamic_pointer_cast<TQxItem>(result);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Secret, "S3cret-Value");
}

INSTANTIATE_TEST_SUITE_P(Algorithms, QLXMLSecrets, ::testing::Values(TCryptoAlgorithm::Blowfish, TCryptoAlgorithm::AES256),
                         [](const ::testing::TestParamInfo<TCryptoAlgorithm>& info) {
                           return EnumInfo<TCryptoAlgorithm>().NameOf(static_cast<int>(info.param));
                         });

TEST_F(QLXML, ReadsSeveralObjectsInTurnAndIntoAGivenObject) {
  TQLXMLWriter writer;
  auto first = std::make_shared<TQxItem>();
  first->Text = "first";
  auto second = std::make_shared<TQxItem>();
  second->Text = "second";
  ASSERT_TRUE(writer.WriteRootObject(first));
  writer.WriteObject(second);
  TQLXMLReader reader;
  ASSERT_TRUE(reader.LoadFromXMLString(writer.SaveAsXMLString()));
  auto target = std::make_shared<TQxItem>();
  std::shared_ptr<ISerializable> result;
  reader.ReadObject(target, nullptr, result);
  EXPECT_EQ(result, target);
  EXPECT_EQ(target->Text, "first");
  reader.ReadObject(nullptr, nullptr, result);
  ASSERT_TRUE(std::dynamic_pointer_cast<TQxItem>(result));
  EXPECT_EQ(std::dynamic_pointer_cast<TQxItem>(result)->Text, "second");
  reader.ReadObject(nullptr, nullptr, result);
  EXPECT_FALSE(result);
}

TEST_F(QLXML, LoadFailuresAnswerFalseWithTheirPlace) {
  TQLXMLReader reader;
  EXPECT_FALSE(reader.LoadFromXMLString("<QLXML>\n<Object></QLXML>"));
  EXPECT_NE(reader.GetErrorString().find("\nLine : 2\nChar : "), std::string::npos) << reader.GetErrorString();
  testing::TempFolder folder;
  EXPECT_FALSE(reader.LoadFile(folder / "missing.qlxml"));
  EXPECT_FALSE(reader.GetErrorString().empty());
}

TEST_F(QLXML, AFailingWriteIsReportedAndACopyRaises) {
  auto item = std::make_shared<TQxItem>();
  item->Children.push_back(std::make_shared<TQxFailing>());
  TQLXMLWriter writer;
  EXPECT_FALSE(writer.WriteRootObject(item));
  EXPECT_FALSE(writer.WriteRootObject(nullptr));
  EXPECT_TRUE(item->GetObjectStates().Empty());
  EXPECT_THROW(CopyQLXMLObject(item, nullptr), Exception);
}

TEST_F(QLXML, CopiesKeepClassIDsAndTakeTheGivenRoot) {
  auto root = std::make_shared<TQxItem>();
  auto item = std::make_shared<TQxItem>();
  item->Text = "parent";
  item->Children = {std::make_shared<TQxItem>(), std::make_shared<TQxCustom>()};
  auto copy = std::dynamic_pointer_cast<TQxItem>(CopyQLXMLObject(item, root));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, item);
  EXPECT_EQ(copy->GetObjectID(), item->GetObjectID());
  EXPECT_EQ(copy->GetRootObject(), root);
  ASSERT_EQ(copy->Children.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(copy->Children[i], item->Children[i]);
    EXPECT_EQ(copy->Children[i]->GetObjectID(), item->Children[i]->GetObjectID());
    EXPECT_EQ(copy->Children[i]->GetRootObject(), root);
  }
}

}  // namespace
}  // namespace quillon
