// Projects of versions 1 to 4, from hand-written files: the document rewrites, the upgrade of
// the old "Main" and "OnFailure" lists and the zip container with the archive password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/register_core_actions.h"
#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/project/formats/legacy_document.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_readers.h"
#include "core/project/project_global_script.h"
#include "core/serialization/qlxml_reader.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/engine_startup.h"
#include "core/utils/temp_folder.h"
#include "core/variables/variable_interfaces.h"
#include "core/xml/xml_document.h"
#include "test_paths.h"

namespace quillon {
namespace {

std::string Fixture(const std::string& name) { return testing::FixturesDir() + "/legacy/" + name; }

TKWAction& Node(const std::shared_ptr<IKWAction>& action) { return *dynamic_cast<TKWAction*>(action.get()); }

std::string SerializeNameOf(const std::shared_ptr<IKWAction>& action) { return GetSerializeName(Node(action)); }

std::string ListIDOf(const std::shared_ptr<IKWAction>& action) {
  TKWAction& node = Node(action);
  return GetPropAsString(node, node.ClassType().FindProperty("ActionListID"));
}

class LegacyProjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Suites before this one in the process may have registered parts of the engine by hand.
    TCoreIoC::ReleaseSingletons();
    core_actions::ResetRegistration();
    engine_startup::ResetForTests();
    InitCore();
  }

  static std::shared_ptr<IKWProject> Load(const std::string& fileName, bool* modified = nullptr) {
    auto reader = TProjectReaderFactory::CreateReader(fileName);
    auto project = reader->LoadFromFile(fileName);
    if (modified) *modified = reader->GetIsModified();
    return project;
  }
  // The fixture's text with one change, as a file of the given extension.
  std::shared_ptr<IKWProject> LoadEdited(const std::string& fixture, const std::string& from, const std::string& to,
                                         const std::string& name) {
    std::string text = testing::TempFolder::Read(Fixture(fixture));
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return Load(folder.Write(name, text));
  }

  testing::TempFolder folder;
};

TEST_F(LegacyProjects, Version2GlobalScriptBecomesAJavaScriptGlobalScript) {
  bool modified = false;
  auto project = Load(Fixture("globalscript.tqp2"), &modified);
  ASSERT_TRUE(project);
  EXPECT_TRUE(modified);
  ASSERT_EQ(project->GetProjectGlobalScriptCount(), 1);
  auto script = project->GetProjectGlobalScript(0);
  EXPECT_EQ(script->GetScriptLanguage(), "JavaScript");
  EXPECT_NE(script->GetScript().find("return \"Hello, \" + name;"), std::string::npos) << script->GetScript();
  EXPECT_EQ(project->GetName(), "Release build");
}

TEST_F(LegacyProjects, Version2VBScriptFollowsTheJavaScriptAndATextPropertyCounts) {
  auto project = LoadEdited("globalscript.tqp2", "<Object Class=\"TTargetCollection\"",
                            "<Property MultiValue=\"0\" name=\"GlobalVBScript\" type=\"string\">Dim x</Property>"
                            "<Object Class=\"TTargetCollection\"",
                            "both.tqp2");
  ASSERT_EQ(project->GetProjectGlobalScriptCount(), 2);
  EXPECT_EQ(project->GetProjectGlobalScript(0)->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(project->GetProjectGlobalScript(1)->GetScriptLanguage(), "VBScript");
  EXPECT_EQ(project->GetProjectGlobalScript(1)->GetScript(), "Dim x");
}

TEST_F(LegacyProjects, Version4KeepsTheOldPropertyAsItIs) {
  // The same file as version 4 is read without rewrites: the property names no script.
  const std::string copy = folder.Write("same.tqp4", testing::TempFolder::Read(Fixture("globalscript.tqp2")));
  EXPECT_EQ(Load(copy)->GetProjectGlobalScriptCount(), 0);
}

// A stream that claims far more than it holds, as an archive entry with a forged header does.
class TOverstatedStream : public TMemoryStream {
 public:
  int64_t Size() const override { return int64_t{1} << 40; }
};

TEST(LegacyDocumentTest, ReadsWhatTheStreamHoldsNotTheSizeItClaims) {
  TOverstatedStream stream;
  const std::string text = "<QLXML><Object Class=\"TKWProject\"/></QLXML>";
  stream.WriteBuffer(text.data(), text.size());
  const auto document = LoadLegacyDocument(stream);
  EXPECT_TRUE(document->AsNode().SelectSingleNode("/QLXML/Object"));
}

TEST_F(LegacyProjects, Version3VariableTypeReadsAsTheScope) {
  auto project = Load(Fixture("scope.tqp3"));
  auto variable = project->GetVariables()->GetVariable("Target");
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->GetDefaultValue(), "release");

  // The project's namespace sets its own scope on what it holds: read the variable alone.
  TMemoryStream stream;
  const std::string text =
      "<QLXML><Object Class=\"TKWVariable\"><Property MultiValue=\"0\" name=\"VariableType\" "
      "type=\"TKWVariableType\">vtSystem</Property></Object></QLXML>";
  stream.WriteBuffer(text.data(), text.size());
  auto document = LoadLegacyDocument(stream);
  RenameVariableTypeProperties(*document);
  const TXmlNode property = document->AsNode().SelectSingleNode("//Property");
  EXPECT_EQ(property.GetAttribute("name"), "VariableScope");
  EXPECT_EQ(property.GetAttribute("type"), "TKWVariableScope");
  TQLXMLReader reader;
  reader.LoadFromXMLDoc(document);
  std::shared_ptr<ISerializable> read;
  reader.ReadRootObject(nullptr, nullptr, read);
  auto alone = std::dynamic_pointer_cast<IVariable>(read);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->GetVariableScope(), TVariableScope::vtSystem);
}

TEST_F(LegacyProjects, MainWithAnEmptyOnFailureEndsAsDefaultAlone) {
  auto project = Load(Fixture("globalscript.tqp2"));
  auto lists = project->GetActionLists();
  ASSERT_EQ(lists->GetCount(), 1);
  auto start = lists->GetListByIndex(0);
  EXPECT_EQ(start->GetListName(), "Default");
  EXPECT_FALSE(start->GetIsMain());  // Main's flag goes; the run finds the start list by name
  EXPECT_EQ(start->GetTargetID(), "{5A0B1C2D-0001-4E5F-8A9B-0000000000A1}");
  EXPECT_EQ(Node(start->GetRootAction()).GetChildActionCount(), 1);
  EXPECT_EQ(lists->GetStartActionList(), start);
}

TEST_F(LegacyProjects, MainAloneBecomesDefault) {
  auto project = Load(Fixture("scope.tqp3"));
  auto lists = project->GetActionLists();
  ASSERT_EQ(lists->GetCount(), 1);
  EXPECT_EQ(lists->GetListByIndex(0)->GetListName(), "Default");
}

TEST_F(LegacyProjects, ANonEmptyOnFailureIsCalledFromANewStartList) {
  auto project = Load(Fixture("onfailure.tqp4"));
  auto lists = project->GetActionLists();
  ASSERT_EQ(lists->GetCount(), 4);
  auto start = lists->GetListByIndex(0);
  EXPECT_EQ(start->GetListName(), "Default");
  EXPECT_TRUE(start->GetIsMain());
  EXPECT_EQ(lists->GetListByTargetID("{5A0B1C2D-0004-4E5F-8A9B-0000000000A0}")->GetListName(), "Default_");
  EXPECT_TRUE(lists->GetListByName("Default_")->GetIsMain());  // as it was read
  ASSERT_TRUE(lists->GetListByName("Main"));
  ASSERT_TRUE(lists->GetListByName("OnFailure"));
  EXPECT_FALSE(lists->GetListByName("Main")->GetIsMain());

  TKWAction& root = Node(start->GetRootAction());
  ASSERT_EQ(root.GetChildActionCount(), 3);
  EXPECT_EQ(SerializeNameOf(root.GetChildAction(0)), "action.try");
  EXPECT_EQ(SerializeNameOf(root.GetChildAction(1)), "action.catch");
  EXPECT_EQ(SerializeNameOf(root.GetChildAction(2)), "action.end");

  TKWAction& tryAction = Node(root.GetChildAction(0));
  ASSERT_EQ(tryAction.GetChildActionCount(), 1);
  EXPECT_EQ(SerializeNameOf(tryAction.GetChildAction(0)), "action.target.execute");
  EXPECT_EQ(ListIDOf(tryAction.GetChildAction(0)), "{5A0B1C2D-0004-4E5F-8A9B-0000000000A1}");

  TKWAction& catchAction = Node(root.GetChildAction(1));
  ASSERT_EQ(catchAction.GetChildActionCount(), 2);
  EXPECT_EQ(ListIDOf(catchAction.GetChildAction(0)), "{5A0B1C2D-0004-4E5F-8A9B-0000000000A2}");
  EXPECT_TRUE(catchAction.GetChildAction(0)->GetEnabled());
  EXPECT_EQ(SerializeNameOf(catchAction.GetChildAction(1)), "action.build.stop");
  EXPECT_EQ(GetPropAsString(Node(catchAction.GetChildAction(1)),
                            Node(catchAction.GetChildAction(1)).ClassType().FindProperty("BuildResult")),
            "False");
  EXPECT_EQ(root.GetChildAction(0)->GetRootObject(), std::dynamic_pointer_cast<ISerializable>(project));
}

TEST_F(LegacyProjects, TheUpgradeKeepsTheListsOrderAndMainFlags) {
  auto project = LoadEdited("onfailure.tqp4", ">OnFailure<", ">Other<", "noonfailure.tqp4");
  auto lists = project->GetActionLists();
  ASSERT_EQ(lists->GetCount(), 3);
  EXPECT_EQ(lists->GetListByIndex(0)->GetListName(), "Default_");
  EXPECT_EQ(lists->GetListByIndex(1)->GetListName(), "Default");
  EXPECT_EQ(lists->GetListByIndex(2)->GetListName(), "Other");
  EXPECT_TRUE(lists->GetListByIndex(0)->GetIsMain());
  EXPECT_FALSE(lists->GetListByIndex(1)->GetIsMain());
  // The run starts at the former Main.
  ASSERT_TRUE(lists->GetStartActionList());
  EXPECT_EQ(lists->GetStartActionList()->GetTargetID(), "{5A0B1C2D-0004-4E5F-8A9B-0000000000A1}");
}

TEST_F(LegacyProjects, TheRunOfAnOnFailureWhoseActionsAreAllDisabledIsDisabled) {
  auto project = LoadEdited("onfailure.tqp4", "name=\"Enabled\" type=\"Boolean\">True<",
                            "name=\"Enabled\" type=\"Boolean\">False<", "disabled.tqp4");
  auto start = project->GetActionLists()->GetListByIndex(0);
  TKWAction& catchAction = Node(Node(start->GetRootAction()).GetChildAction(1));
  EXPECT_FALSE(catchAction.GetChildAction(0)->GetEnabled());
  EXPECT_TRUE(Node(Node(start->GetRootAction()).GetChildAction(0)).GetChildAction(0)->GetEnabled());
}

TEST_F(LegacyProjects, WithoutMainNothingIsWrappedOrRenamed) {
  auto project = LoadEdited("onfailure.tqp4", ">Main<", ">Build<", "nomain.tqp4");
  auto lists = project->GetActionLists();
  ASSERT_EQ(lists->GetCount(), 3);
  EXPECT_EQ(lists->GetListByIndex(0)->GetListName(), "Default");
  EXPECT_EQ(Node(lists->GetListByIndex(0)->GetRootAction()).GetChildActionCount(), 0);
  EXPECT_TRUE(lists->GetListByName("OnFailure"));
}

TEST_F(LegacyProjects, APasswordProtectedZipOfVersion1LoadsModified) {
  const std::string cd = "cd '" + folder.Path() + "' && cp '" + Fixture("project.kwp") + "' . && ";
  ASSERT_EQ(std::system((cd + "zip -q -P 'kq7vbnrtyxuw;' old.tqz project.kwp").c_str()), 0);
  bool modified = false;
  auto project = Load(folder / "old.tqz", &modified);
  ASSERT_TRUE(project);
  EXPECT_TRUE(modified);
  EXPECT_EQ(project->GetName(), "Zipped");
  EXPECT_EQ(project->GetActionLists()->GetListByIndex(0)->GetListName(), "Default");
}

TEST_F(LegacyProjects, BrokenFilesFailWithAClearError) {
  try {
    Load(folder.Write("broken.tqp3", "<QLXML><Object Class=\"TKWProject\">"));
    ADD_FAILURE() << "a broken file was read";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("not well-formed"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Load(folder.Write("empty.tqp4", "<QLXML/>")), Exception);
  TQLXMLProjectReader current(TProjectFileVersion::tq5);
  TMemoryStream stream;
  try {
    current.LoadFromStream(stream);
    ADD_FAILURE() << "version 5 was read as compact XML";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot load TQ5 project using TQLXMLProjectReader");
  }
}

}  // namespace
}  // namespace quillon
