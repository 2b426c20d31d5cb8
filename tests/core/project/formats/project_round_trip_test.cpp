// The engine's own project, with action lists of real actions, through every current format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/actions/action_script.h"
#include "core/actions/action_service.h"
#include "core/actions/lists/list_actions.h"
#include "core/actions/root_action.h"
#include "core/base/unicode.h"
#include "core/contracts/target_parameter_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/project/formats/xml_writer.h"
#include "core/project/project.h"
#include "core/project/project_global_script.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/project/validation_error_list.h"
#include "core/serialization/qlxml_reader.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/temp_folder.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/namespace.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable.h"

namespace quillon {
namespace {

class ProjectRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TCoreIoC::ReleaseSingletons();
    RegisterNamespaceTypes();
    RegisterVariableTypes();
    RegisterFileSetListTypes();
    RegisterTargetTypes();
    RegisterTargetDependencyTypes();
    RegisterTargetParamValueTypes();
    RegisterRootAction();
    RegisterActionScriptTypes();
    TKWActionValidateErrorList::RegisterTypes();
    TKWProject::RegisterTypes();
    try {
      action_service::RegisterTypes();
    } catch (const EIoCException&) {
      // Another suite of this process registered it first.
    }
    RegisterListActions();
  }
  void SetUp() override {
    // The format suites' own test project may hold the name in this process; every suite starts
    // from an empty registry (tests/fresh_process.h), so only this suite's own doing could.
    if (TSerializationRegistry::FindClass("project") != &TKWProject::StaticClass()) {
      GTEST_SKIP() << "another class is registered as \"project\"";
    }
  }

  // Lists with actions, parameters and a dependency, variables (one a password), a global
  // script, texts over several lines and texts that are keywords of the format.
  static std::shared_ptr<TKWProject> MakeProject() {
    auto project = TKWProject::New();
    project->SetName("Nightly");
    project->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
    project->SetProjectAuthor("end");
    project->SetProjectNotes("First line\r\nx = \"y\" + <z>\r\n  indented\r\nbegin");

    auto lists = project->GetActionLists();
    auto build = lists->AddNewActionList("Build");
    auto mode = build->GetParameters()->AddNewParameter("Mode");
    mode->SetParamType(paInteger);
    mode->SetDefaultValue("2");
    mode->SetReturnValueToVariable("Result");
    auto push = std::make_shared<TKWListPushAction>();
    push->SetListName("Work");
    push->Item = "first\r\nsecond";
    push->AddScript("BeforeAction")->SetScript("function before() {\r\n  log(\"end\");\r\n}");
    push->SetParent(build->GetRootAction());
    auto pop = std::make_shared<TKWListPopAction>();
    pop->SetListName("Work");
    pop->SaveToVariable = "Result";
    pop->SetParent(build->GetRootAction());

    auto deploy = lists->AddNewActionList("Deploy");
    auto values = std::make_shared<TTargetParamValueList>();
    values->AddParamValue("Mode", "3");
    deploy->GetDependencies()->Add(build->GetTargetID(), values, false, true);
    auto clear = std::make_shared<TKWListClearAction>();
    clear->SetListName("END");
    clear->SetParent(deploy->GetRootAction());

    auto variables = project->GetVariables();
    variables->AddVariable("Result", "", TVariableType::btString, "", "a b", false, false, false, "", "");
    variables->AddVariable("Token", "", TVariableType::btPassword, "", "s3cret=\"+\"", false, false, false, "",
                           "the deploy token");
    project->GetProjectGlobalScript("VBScript")->SetScript("Function Twice(x)\r\n  Twice = x * 2\r\nEnd Function\r\n");
    return project;
  }

  static std::shared_ptr<TKWProject> Load(const std::string& file) {
    auto project = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    return std::dynamic_pointer_cast<TKWProject>(project);
  }
  static void Save(const std::shared_ptr<TKWProject>& project, const std::string& file,
                   TEncodingType encoding = UTF16) {
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, encoding)) << file;
  }

  // Neither the UTF-8 nor the UTF-16 form of the secret appears in the bytes.
  static bool HoldsTheSecret(const std::string& bytes) {
    const std::u16string wide = Utf8ToUtf16("s3cret");
    const std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    return bytes.find("s3cret") != std::string::npos || bytes.find(wideBytes) != std::string::npos;
  }

  testing::TempFolder folder;
};

TEST_F(ProjectRoundTrip, SurvivesTextXMLTextByteForByte) {
  Save(MakeProject(), folder / "a.tqp5");
  const std::string text = testing::TempFolder::Read(folder / "a.tqp5");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(0, 2), "\xff\xfe");

  auto fromText = Load(folder / "a.tqp5");
  ASSERT_TRUE(fromText);
  Save(fromText, folder / "b.tqx5");
  EXPECT_EQ(testing::TempFolder::Read(folder / "b.tqx5").substr(0, 2), "\xff\xfe");
  EXPECT_EQ(std::system(("xmllint --noout '" + (folder / "b.tqx5") + "'").c_str()), 0);

  
  auto fromXml = Load(folder / "b.tqx5");
  ASSERT_TRUE(fromXml);
  Save(fromXml, folder / "c.tqp5");
  EXPECT_EQ(testing::TempFolder::Read(folder / "c.tqp5"), text);

  Save(fromXml, folder / "d.tqz5");
  Save(Load(folder / "d.tqz5"), folder / "e.tqp5");
  EXPECT_EQ(testing::TempFolder::Read(folder / "e.tqp5"), text);
}

TEST_F(ProjectRoundTrip, KeepsListsActionsVariablesAndSecrets) {
  Save(MakeProject(), folder / "a.tqx5");
  auto project = Load(folder / "a.tqx5");
  ASSERT_TRUE(project);
  EXPECT_EQ(project->GetCryptoAlgorithm(), TCryptoAlgorithm::AES256);
  EXPECT_EQ(project->GetProjectNotes(), "First line\r\nx = \"y\" + <z>\r\n  indented\r\nbegin");
  auto lists = project->GetActionLists();
  ASSERT_EQ(lists->GetCount(), 3);
  auto build = lists->GetListByName("Build");
  ASSERT_TRUE(build);
  EXPECT_EQ(build->GetActionCount(), 2);
  auto mode = build->GetParameters()->GetParamByName("Mode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->GetParamType(), paInteger);
  EXPECT_EQ(mode->GetReturnValueToVariable(), "Result");
  auto deploy = lists->GetListByName("Deploy");
  ASSERT_EQ(deploy->GetDependencies()->GetCount(), 1);
  EXPECT_EQ(deploy->GetDependencies()->GetItem(0)->GetTargetID(), build->GetTargetID());
  auto push = std::dynamic_pointer_cast<TKWListPushAction>(
      dynamic_cast<TKWAction&>(*build->GetRootAction()).GetChildAction(0));
  ASSERT_TRUE(push);
  EXPECT_EQ(push->Item, "first\r\nsecond");
  ASSERT_TRUE(push->GetScriptByName("BeforeAction"));
  EXPECT_EQ(push->GetScriptByName("BeforeAction")->GetScript(), "function before() {\r\n  log(\"end\");\r\n}");
  EXPECT_EQ(project->GetVariables()->GetVariable("Token")->GetDefaultValue(), "s3cret=\"+\"");
  EXPECT_EQ(project->GetProjectGlobalScript("VBScript")->GetScript(),
            "Function Twice(x)\r\n  Twice = x * 2\r\nEnd Function\r\n");
  // The secret is stored enciphered in both formats.
  Save(project, folder / "b.tqp5", UTF8);
  for (const char* name : {"a.tqx5", "b.tqp5"}) EXPECT_FALSE(HoldsTheSecret(testing::TempFolder::Read(folder / name))) << name;
  EXPECT_EQ(testing::TempFolder::Read(folder / "b.tqp5").substr(0, 3), "\xef\xbb\xbf");
}

TEST_F(ProjectRoundTrip, AnAES256ProjectWritesItsSettingsThenItsLists) {
  auto project = TKWProject::New();
  project->SetName("Tiny");
  project->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  TXMLWriter writer;
  ASSERT_TRUE(writer.WriteProject(project));
  std::vector<std::string> names;
  auto element = writer.GetXMLDocument()->DocumentElement().FirstChild();
  ASSERT_EQ(element.NodeName(), "project");
  for (auto child = element.FirstChild(); child; child = child.NextSibling()) names.push_back(child.NodeName());
  EXPECT_EQ(names, (std::vector<std::string>{"cryptolevel", "name", "projectid", "target"}));
  EXPECT_EQ(element.FirstChild().Text(), "1");
}

TEST_F(ProjectRoundTrip, ArchivesAreProtectedOnlyWithAnEditPassword) {
  auto project = MakeProject();
  Save(project, folder / "x.tqp5");
  Save(project, folder / "plain.tqz5");
  project->SetEditPassword("anything");
  Save(project, folder / "locked.tqp5");
  Save(project, folder / "locked.tqz5");
  const std::string cd = "cd '" + folder.Path() + "' && ";
  EXPECT_EQ(std::system((cd + "unzip -Z1 plain.tqz5 | grep -qx project.kwp8").c_str()), 0);
  EXPECT_EQ(std::system((cd + "unzip -p plain.tqz5 project.kwp8 | cmp -s - x.tqp5").c_str()), 0);
  EXPECT_EQ(std::system((cd + "unzip -P 'kq7vbnrtyxuw;' -p locked.tqz5 project.kwp8 | cmp -s - locked.tqp5").c_str()),
            0);
  EXPECT_NE(std::system((cd + "unzip -P wrong -p locked.tqz5 project.kwp8 > /dev/null 2>&1").c_str()), 0);
  auto loaded = Load(folder / "locked.tqz5");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetEditPassword(), "anything");
  EXPECT_EQ(loaded->GetActionLists()->GetCount(), 3);
}

TEST_F(ProjectRoundTrip, CompactXMLIsWrittenOnRequestWithItsSecretsEnciphered) {
  Save(MakeProject(), folder / "a.qlxml");
  EXPECT_FALSE(HoldsTheSecret(testing::TempFolder::Read(folder / "a.qlxml")));
  TQLXMLReader reader;
  ASSERT_TRUE(reader.LoadFile(folder / "a.qlxml")) << reader.GetErrorString();
  std::shared_ptr<ISerializable> read;
  reader.ReadRootObject(nullptr, nullptr, read);
  auto project = std::dynamic_pointer_cast<TKWProject>(read);
  ASSERT_TRUE(project);
  EXPECT_EQ(project->GetActionLists()->GetCount(), 3);
  EXPECT_EQ(project->GetVariables()->GetVariable("Token")->GetDefaultValue(), "s3cret=\"+\"");
  // Read back through the factory, the name means a project of version 1: without a "Main"
  // list nothing is upgraded, so the project comes back whole.
  auto reread = Load(folder / "a.qlxml");
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->GetActionLists()->GetCount(), 3);
  EXPECT_EQ(reread->GetVariables()->GetVariable("Token")->GetDefaultValue(), "s3cret=\"+\"");
}

}  // namespace
}  // namespace quillon
