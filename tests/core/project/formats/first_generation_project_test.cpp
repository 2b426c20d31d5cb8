// First-generation project files: the text conversion to compact XML, and the converted text
// written as Latin-1 and opened as a project of version 1.
#include "core/project/formats/first_generation_project.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"
#include "core/utils/temp_folder.h"
#include "core/variables/variable_interfaces.h"
#include "core/xml/xml_document.h"
#include "test_paths.h"

namespace quillon {
namespace {

std::string FixtureText() { return testing::TempFolder::Read(testing::FixturesDir() + "/legacy/first_generation.xml"); }

// A first-generation file around the given body.
std::string Kw1(const std::string& body) {
  // The body has to use the quillon prefix for its elements. The root binds it to the schema
  // address, and a file without that schema is refused.
  return "<?xml version=\"1.0\"?>\n<quillon:QLXML xmlns:quillon=\"" + std::string(kFirstGenerationSchemaURI) + "\">" +
         body + "</quillon:QLXML>";
}

// The converted text read back (it is UTF-8 whatever it declares).
std::unique_ptr<TXmlDocument> Parsed(const std::string& text) {
  auto document = std::make_unique<TXmlDocument>();
  // EXPECT is used because the ASSERT macros need a function that returns void. A document that
  // failed to load is still returned, so the caller's own checks run on it.
  EXPECT_TRUE(document->LoadUTF8(text)) << text;
  return document;
}

std::string Value(const TXmlNode& owner, const std::string& property) {
  // The path is relative and looks at direct children, so a property of the same name in a nested
  // object is not picked up.
  return owner.SelectSingleNode("Property[@name='" + property + "']").Text();
}

// Latin-1 bytes of UTF-8 text whose characters all fit.
std::string Latin1(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes += char(c);
    } else {
      // Joins the low five bits of the first byte with the low six of the second: for é, C3 A9,
      // that is C0 plus 29, which gives E9. The added ++i consumes the second byte, so longer
      // sequences would come out wrong.
      bytes += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return bytes;
}

TEST(FirstGenerationProject, ThreeRootsGiveMainAndOnFailureAndTheVariables) {
  const std::string text = ConvertKW1Project(FixtureText());
  // Searching backwards from position 0 can match at the start alone, which makes rfind a prefix
  // test.
  ASSERT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>", 0), 0u) << text;
  auto document = Parsed(text);
  const TXmlNode project = document->AsNode().SelectSingleNode("/QLXML/Object[@Class='TKWProject']");
  ASSERT_TRUE(project);
  EXPECT_EQ(Value(project, "Name"), "Imported KW1 Project");
  const std::vector<TXmlNode> lists = project.SelectNodes("Object[@Class='TTargetCollection']/Object[@Class='TTarget']");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(Value(lists[0], "Name"), "Main");
  EXPECT_EQ(Value(lists[0], "IsMain"), "True");
  EXPECT_EQ(Value(lists[1], "Name"), "OnFailure");
  EXPECT_EQ(Value(lists[1], "IsFailure"), "True");
  EXPECT_EQ(lists[1].GetAttribute("XMLID"), "999996");
  EXPECT_EQ(lists[0].SelectNodes("Object[@Class='TKWAction']/Object").size(), 2u);
  // Two lists are expected in the result, so the text of a further root must be gone and not
  // appended to one of them.
  EXPECT_EQ(text.find("A third list"), std::string::npos);

  const std::vector<TXmlNode> variables =
      project.SelectNodes("Object[@Class='TKWVariablesCollection']/Object[@Class='TKWVariable']");
  ASSERT_EQ(variables.size(), 3u);
  EXPECT_EQ(variables[0].GetAttribute("XMLID"), "999994");
  // The ids go down along the list, from 999994 for the first variable to 999992 for the third.
  EXPECT_EQ(variables[2].GetAttribute("XMLID"), "999992");
  EXPECT_EQ(Value(variables[0], "Name"), "Target");
  // The expected bytes are UTF-8 because Parsed loads the text as such, although its header
  // declares ISO-8859-1.
  EXPECT_EQ(Value(variables[0], "DefaultValue"), "caf\xC3\xA9");
  // makeenv "0" clears the flag; "1" and no attribute set it.
  EXPECT_EQ(Value(variables[0], "MakeEnv"), "False");
  EXPECT_EQ(Value(variables[1], "MakeEnv"), "True");
  EXPECT_EQ(Value(variables[2], "MakeEnv"), "True");
  EXPECT_EQ(Value(variables[2], "VariableType"), "vtProject");
}

TEST(FirstGenerationProject, OldNamesAreRewritten) {
  const std::string text = ConvertKW1Project(FixtureText());
  EXPECT_NE(text.find("Action.SetLogTitle(\"Build\"); Action.SetLogTitle(\"Step\")"), std::string::npos) << text;
  EXPECT_NE(text.find("type=\"TExportFormat\">efHTML<"), std::string::npos) << text;
  EXPECT_EQ(text.find("quillon:"), std::string::npos);
  EXPECT_EQ(text.find("TBuildAction"), std::string::npos);

  // TQLDotNetBuildAction ends in "tBuildAction", which differs from the old class name in case
  // alone. A replacement that ignored case would damage it, so it has to survive next to a
  // TBuildAction that becomes TKWAction.
  const std::string classes = ConvertKW1Project(
      Kw1("<quillon:Object Class=\"TBuildAction\"><quillon:Object Class=\"TQLDotNetBuildAction\"/>"
          "<quillon:Object Class=\"TBuildAction\"/></quillon:Object>"));
  auto document = Parsed(classes);
  const TXmlNode root = document->AsNode().SelectSingleNode("//Object[@Class='TTarget']/Object");
  ASSERT_TRUE(root);
  EXPECT_EQ(root.GetAttribute("Class"), "TKWAction");
  const std::vector<TXmlNode> inner = root.SelectNodes("Object");
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].GetAttribute("Class"), "TQLDotNetBuildAction");
  EXPECT_EQ(inner[1].GetAttribute("Class"), "TKWAction");
  // The length of the new id is checked and not its value, so the test does not depend on which id
  // was given.
  EXPECT_EQ(inner[0].GetAttribute("XMLID").size(), 38u);

  EXPECT_NE(ConvertKW1Project(Kw1("<quillon:Object Class=\"TBuildAction\">ExportLogRunFile</quillon:Object>"))
                .find("'- ExportLogRunFile not available in KW2"),
            std::string::npos);
}

TEST(FirstGenerationProject, BadInputGivesEmptyTextOrAClearError) {
  // The object is not closed, so this is not well-formed XML. The next two inputs are well-formed
  // but hold no root object of the expected class, and they give empty text as well.
  EXPECT_EQ(ConvertKW1Project(Kw1("<quillon:Object Class=\"TBuildAction\">")), "");
  EXPECT_EQ(ConvertKW1Project(Kw1("<quillon:projectvariable name=\"A\"/>")), "");
  EXPECT_EQ(ConvertKW1Project(Kw1("<quillon:Object Class=\"TSomethingElse\"/>")), "");
  try {
    // This has an action but no schema address, which is reported by an exception where the inputs
    // above give empty text.
    ConvertKW1Project("<?xml version=\"1.0\"?><QLXML><Object Class=\"TBuildAction\"/></QLXML>");
    ADD_FAILURE() << "a file without the schema was converted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Not a kilnworks 1 project file");
  }
}

class FirstGenerationLoad : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the core is set up by the time a test
  // creates its application and reader.
  static void SetUpTestSuite() { InitCore(); }
  testing::TempFolder folder;
};

TEST_F(FirstGenerationLoad, TheConvertedTextWrittenAsLatin1OpensAsAVersion1Project) {
  TKWApplication application(false);
  const std::string text = application.ConvertKW1Project(FixtureText());
  // The converted text is UTF-8 but declares ISO-8859-1, so the bytes are changed to match the
  // declaration. Otherwise the é would be read as two characters and the default value checked
  // below would differ.
  const std::string file = folder.Write("imported.tqp", Latin1(text));
  auto reader = TProjectReaderFactory::CreateReader(file);
  auto project = reader->LoadFromFile(file);
  ASSERT_TRUE(project);
  // Loading alone sets the flag, because the upgrade has changed the project from what the file
  // holds.
  EXPECT_TRUE(reader->GetIsModified());
  auto target = project->GetVariables()->GetVariable("Target");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->GetDefaultValue(), "caf\xC3\xA9");
  EXPECT_FALSE(target->GetMakeEnv());
  // "OnFailure" holds an action, so the upgrade wraps both lists.
  auto lists = project->GetActionLists();
  // The two converted lists and the "Default" list, which comes first, make three.
  ASSERT_EQ(lists->GetCount(), 3);
  EXPECT_EQ(lists->GetListByIndex(0)->GetListName(), "Default");
  auto main = lists->GetListByName("Main");
  ASSERT_TRUE(main);
  // Casting to a reference throws if the root action is of another class. The two children are
  // those the converted text held under Main.
  EXPECT_EQ(dynamic_cast<TKWAction&>(*main->GetRootAction()).GetChildActionCount(), 2);
}

}  // namespace
}  // namespace quillon
