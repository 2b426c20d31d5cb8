/*
 * Checks the project itself: its defaults, its action lists, variables, global scripts and file
 * sets, its XML form and side files, and the two validations. The fixture registers the types and
 * creates a new project, which the tests then change through its public methods or, where a stored
 * property matters, through the reflected property. ValidateProjectIDs repairs duplicate IDs in
 * place and returns messages, whereas ValidateProject and ValidateSelectedActions return an error
 * list with one entry for each object or action found at fault in these tests.
 */
#include "core/project/project.h"

#include <gtest/gtest.h>

#include "core/actions/root_action.h"
#include "core/actions/test_actions.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/project/list_referrer_action.h"
#include "core/project/project_debugging_info.h"
#include "core/project/project_global_script.h"
#include "core/project/project_object_test_objects.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/project/validation_error_list.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/qlxml_reader.h"
#include "core/serialization/qlxml_writer.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/temp_folder.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/namespace.h"
#include "core/variables/variable.h"

namespace quillon {
namespace {

using testing::NewAction;

class ProjectTest : public ::testing::Test {
 protected:
  // Clears singletons from an earlier test, then registers the types before New, because a new
  // project already comes with a variable namespace and a default action list.
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    RegisterNamespaceTypes();
    RegisterVariableTypes();
    RegisterFileSetListTypes();
    RegisterTargetTypes();
    RegisterTargetDependencyTypes();
    RegisterRootAction();
    TKWActionValidateErrorList::RegisterTypes();
    TKWProject::RegisterTypes();
    project_ = TKWProject::New();
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }

  ITargetCollection& Lists() { return *project_->GetActionLists(); }
  std::shared_ptr<ITarget> AddList(const std::string& name) { return Lists().AddNewActionList(name); }
  // The cast is to a reference, so a root action of another class throws std::bad_cast instead of
  // yielding null.
  static TKWAction& Root(const std::shared_ptr<ITarget>& list) { return dynamic_cast<TKWAction&>(*list->GetRootAction()); }
  bool BoundToProject(const std::shared_ptr<ITarget>& list) {
    // Both sides are brought to the same interface pointer type, so the comparison is about the
    // object and not about which interface it was reached through.
    return list->GetRootObject() == std::dynamic_pointer_cast<ISerializable>(project_);
  }
  // Gives access to a property by its reflected name, with its setter and its stored test. The
  // result of the search is dereferenced, so the name must belong to a property the class
  // declares.
  const TPropertyInfo& Property(const std::string& name) {
    return *TKWProject::StaticClass().FindProperty(name);
  }

  std::shared_ptr<TKWProject> project_;
};

TEST_F(ProjectTest, ANewProjectHasOneDefaultListAndReportsItselfModified) {
  ASSERT_EQ(Lists().GetCount(), 1);
  EXPECT_EQ(Lists().GetListByIndex(0)->GetListName(), "Default");
  EXPECT_TRUE(Lists().GetListByIndex(0)->GetIsMain());
  EXPECT_TRUE(BoundToProject(Lists().GetListByIndex(0)));
  EXPECT_EQ(project_->GetVariables()->GetCount(), 0);
  EXPECT_EQ(project_->GetVariables()->GetName(), "Project");
  EXPECT_EQ(project_->GetVariables()->GetProject(), std::dynamic_pointer_cast<IInterface>(project_));
  EXPECT_EQ(project_->GetProjectGlobalScriptCount(), 0);
  EXPECT_EQ(project_->GetCryptoAlgorithm(), TCryptoAlgorithm::Blowfish);
  // Until an ID is set, the project ID equals the object ID.
  EXPECT_EQ(project_->GetProjectID(), project_->GetObjectID());
  EXPECT_TRUE(project_->GetModified());
  EXPECT_EQ(project_->GetFileSetAPI(), std::dynamic_pointer_cast<IKWFileSetService>(project_));

  // Resolving the interface creates another project, complete with a default list of its own,
  // rather than returning a shared one.
  auto resolved = TCoreIoC::Resolve<IKWProject>();
  EXPECT_NE(resolved, std::dynamic_pointer_cast<IKWProject>(project_));
  EXPECT_EQ(resolved->GetActionLists()->GetCount(), 1);
  EXPECT_EQ(TSerializationRegistry::FindClass("project"), &TKWProject::StaticClass());
  EXPECT_EQ(TSerializationRegistry::FindClass("project.globalscript"), &TKWProjectGlobalScript::StaticClass());
}

TEST_F(ProjectTest, AListCannotTakeTheNameOfAnotherList) {
  auto build = Lists().AddNewActionList("Build");
  try {
    // Default and DEFAULT count as the same name. The message quotes the name as it was asked for,
    // and the list keeps its old name when the change is refused.
    build->SetListName("DEFAULT");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Action List : [DEFAULT] already exists");
  }
  EXPECT_EQ(build->GetListName(), "Build");
  // A list must not count as its own rival, or a change of case alone would be refused.
  build->SetListName("BUILD");  // its own name, in another case
  build->SetListName("Deploy");
  EXPECT_EQ(Lists().GetListByName("deploy"), build);
}

TEST_F(ProjectTest, CryptoLevelIsStoredOnlyForAES256AndOddValuesReadAsBlowfish) {
  const TPropertyInfo& level = Property("CryptoLevel");
  EXPECT_FALSE(level.IsStored(*project_));
  // Ordinal 1 is AES256. The 7 set further down matches no algorithm and falls back to Blowfish,
  // which is also the default of a new project and therefore need not be stored.
  level.SetOrd(*project_, 1);
  EXPECT_EQ(project_->GetCryptoAlgorithm(), TCryptoAlgorithm::AES256);
  EXPECT_TRUE(level.IsStored(*project_));
  EXPECT_EQ(level.GetOrd(*project_), 1);
  level.SetOrd(*project_, 7);
  EXPECT_EQ(project_->GetCryptoAlgorithm(), TCryptoAlgorithm::Blowfish);

  EXPECT_FALSE(Property("EncryptedEditPassword").IsStored(*project_));
  project_->SetEditPassword("open sesame");
  EXPECT_TRUE(Property("EncryptedEditPassword").IsStored(*project_));
  // The stored property holds the enciphered text, while GetEditPassword gives back the plain one.
  EXPECT_NE(Property("EncryptedEditPassword").GetStr(*project_), "open sesame");
  EXPECT_EQ(project_->GetEditPassword(), "open sesame");
  // An empty password has to come back empty as well.
  project_->SetEditPassword("");
  EXPECT_EQ(project_->GetEditPassword(), "");
}

TEST_F(ProjectTest, AnEmptyProjectIDIsIgnored) {
  project_->SetProjectID("{MINE}");
  // Sets the property through reflection with an empty text: the project keeps the ID it has
  // instead of ending up without one.
  Property("ProjectID").SetStr(*project_, "");
  EXPECT_EQ(project_->GetProjectID(), "{MINE}");
}

TEST_F(ProjectTest, OneGlobalScriptPerLanguageAndOnlyScriptsWithTextAreWritten) {
  auto vb = project_->GetProjectGlobalScript("VBScript");
  // Asking by language creates the script on first use and finds it again afterwards in any case,
  // so the count stays at 1.
  EXPECT_EQ(project_->GetProjectGlobalScript("vbscript"), vb);
  EXPECT_EQ(project_->GetProjectGlobalScriptCount(), 1);
  EXPECT_EQ(project_->GetProjectGlobalScript(0), vb);
  // Access by position creates nothing: with one script, 0 is the last valid index and 1 throws.
  EXPECT_THROW(project_->GetProjectGlobalScript(1), EListError);

  int written = 0;
  // Blanks, tabs and line breaks alone do not count as text, so the script stays in the project
  // but is not among the children.
  vb->SetScript(" \r\n\t ");
  project_->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    // The callback receives children of other kinds too, such as action lists, so scripts are
    // picked out by their interface.
    if (std::dynamic_pointer_cast<IKWProjectGlobalScript>(child)) ++written;
  });
  EXPECT_EQ(written, 0);
  vb->SetScript("Sub Hello\r\nEnd Sub");
  project_->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    if (std::dynamic_pointer_cast<IKWProjectGlobalScript>(child)) ++written;
  });
  EXPECT_EQ(written, 1);
}

TEST_F(ProjectTest, ReadChildrenAreFiledByWhatTheyAre) {
  // AddChildObject takes children of different kinds through one method and files them by type:
  // lists with the lists, variables in the namespace, scripts with the scripts.
  auto list = std::make_shared<TTarget>();
  list->SetListName("Build");
  project_->AddChildObject(list);
  auto variable = std::make_shared<TVariable>();
  variable->SetName("Version");
  project_->AddChildObject(variable);
  auto script = std::make_shared<TKWProjectGlobalScript>();
  script->SetScriptLanguage("JScript");
  project_->AddChildObject(script);
  // A script without a language is kept beside the JScript one, which makes two.
  project_->AddChildObject(std::make_shared<TKWProjectGlobalScript>());

  // The Default list of the new project plus Build.
  EXPECT_EQ(Lists().GetCount(), 2);
  EXPECT_EQ(Lists().GetListByName("build"), list);
  EXPECT_TRUE(project_->GetVariables()->ContainsVariable("version"));
  EXPECT_EQ(project_->GetProjectGlobalScriptCount(), 2);
}

TEST_F(ProjectTest, RoundTripsThroughCompactXmlWithItsListsVariablesAndScripts) {
  // Reading has to create the child action anew, so its class must be registered before the XML is
  // loaded.
  testing::RegisterTestActionsForCloning();
  project_->SetName("Nightly");
  project_->SetProjectAuthor("QA");
  project_->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  auto build = AddList("Build");
  auto action = NewAction();
  Root(build).AddChildAction(action);
  project_->GetVariables()->AddVariable("Version", "", btString, "", "1.0", false, false, false, "", "");
  project_->GetProjectGlobalScript("VBScript")->SetScript("Sub Hello\r\nEnd Sub");
  project_->GetProjectGlobalScript("JScript");  // blank: not written

  TQLXMLWriter writer;
  ASSERT_TRUE(writer.WriteRootObject(project_));
  TQLXMLReader reader;
  ASSERT_TRUE(reader.LoadFromXMLString(writer.SaveAsXMLString())) << reader.GetErrorString();
  std::shared_ptr<ISerializable> result;
  reader.ReadRootObject(nullptr, nullptr, result);
  auto read = std::dynamic_pointer_cast<TKWProject>(result);
  ASSERT_TRUE(read);

  EXPECT_EQ(read->GetName(), "Nightly");
  EXPECT_EQ(read->GetProjectAuthor(), "QA");
  EXPECT_EQ(read->GetProjectID(), project_->GetProjectID());
  EXPECT_EQ(read->GetCryptoAlgorithm(), TCryptoAlgorithm::AES256);
  auto lists = read->GetActionLists();
  // Default and Build: a new project brings a Default list of its own, and reading must not leave
  // a second one beside it.
  ASSERT_EQ(lists->GetCount(), 2);
  EXPECT_EQ(lists->GetListByIndex(0)->GetListName(), "Default");
  EXPECT_TRUE(lists->GetListByIndex(0)->GetIsMain());
  // Dependencies and actions refer to lists by ID, so target IDs and action IDs have to survive
  // the round trip unchanged.
  auto readBuild = lists->GetListByTargetID(build->GetTargetID());
  ASSERT_TRUE(readBuild);
  EXPECT_EQ(readBuild->GetListName(), "Build");
  EXPECT_TRUE(readBuild->FindActionByID(action->GetObjectID()));
  // The list read from XML must be bound to the new project, not to the one that was written.
  EXPECT_EQ(readBuild->GetRootObject(), result);
  ASSERT_TRUE(read->GetVariables()->ContainsVariable("version"));
  EXPECT_EQ(read->GetVariables()->GetVariable("Version")->GetDefaultValue(), "1.0");
  // Two scripts were created, but the JScript one had no text and was left out.
  ASSERT_EQ(read->GetProjectGlobalScriptCount(), 1);
  EXPECT_EQ(read->GetProjectGlobalScript(0)->GetScriptLanguage(), "VBScript");
  EXPECT_EQ(read->GetProjectGlobalScript(0)->GetScript(), "Sub Hello\r\nEnd Sub");
  // No messages means that reading produced no duplicate IDs to renew.
  EXPECT_TRUE(read->ValidateProjectIDs().empty());
}

TEST_F(ProjectTest, RuntimeDefinedVariablesByNameNeedAnIncludedProject) {
  try {
    project_->AddRuntimeDefinedVariable("X", btString, "", "", false, false, false);
    FAIL() << "only an included project takes them";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "AddRuntimeDefinedVariable should not be called on a project which is not include another project.");
  }
  // The refused call must leave nothing behind.
  EXPECT_EQ(project_->GetRuntimeDefinedVariables()->GetCount(), 0);
  project_->SetIsIncluded(true);
  project_->AddRuntimeDefinedVariable("X", btString, "", "a", false, false, false);
  auto added = project_->GetRuntimeDefinedVariables()->GetVariable("X");
  ASSERT_NE(added, nullptr);
  // This group name is not among the arguments; the project supplies it.
  EXPECT_EQ(added->GetGroupName(), "Runtime Defined");
}

TEST_F(ProjectTest, SideFilesMakeTheProjectModified) {
  testing::TempFolder folder;
  project_->SetFileName(folder / "x.tqp5");
  // The side file sits beside the project file, with the extension replaced: x.tqp5 gives
  // x.tqpInf.
  EXPECT_EQ(project_->GetProjectInfoFilename(), folder / "x.tqpInf");
  // A new project reports itself modified, which would hide the effect of the side files, so the
  // flag is cleared first.
  project_->SetModified(false);
  EXPECT_FALSE(project_->GetModified());
  // Hands back the breakpoints it already has; setting them is enough to mark the debugging info
  // as changed, and GetModified takes that into account.
  project_->ProjectDebuggingInfo().SetBreakpoints(*project_->ProjectDebuggingInfo().GetBreakpoints());
  EXPECT_TRUE(project_->GetModified());
  project_->ProjectDebuggingInfo().Save();
  // Saving the debugging info alone clears the state again, because the project's own flag is
  // already down.
  EXPECT_FALSE(project_->GetModified());
  // The project info is a second source of changes: clearing persisted values marks the project as
  // modified too.
  project_->ProjectInfoActionClearPersistValues("{none}");
  EXPECT_TRUE(project_->GetModified());
}

TEST_F(ProjectTest, APersistentPasswordGoesEncipheredThroughTheProject) {
  testing::TempFolder folder;
  project_->SetFileName(folder / "x.tqp5");
  auto secret = project_->GetVariables()->AddVariable("Secret", "", btPassword, "", "", false, false, true, "", "");
  secret->SetAsString("plain-secret");
  // Two steps: the update takes the values from the variables into the project info, and only the
  // save writes the file that is searched next.
  project_->ProjectInfoUpdatePersistentVariables(project_->GetVariables());
  project_->SaveProjectInfo();
  EXPECT_EQ(testing::TempFolder::Read(folder / "x.tqpInf").find("plain-secret"), std::string::npos);
  // Emptied so that the value found after loading can come only from the project info.
  secret->SetAsString("");
  project_->ProjectInfoLoadPersistentVariables(project_->GetVariables());
  EXPECT_EQ(secret->GetAsVariant().ToString(), "plain-secret");
}

TEST_F(ProjectTest, FileSetsAreTheFileSetObjectsOfTheProjectObjectList) {
  auto service = project_->GetProjectObjectService();
  // It has the category of a file set but is of another class. The lookups by name and position,
  // and the file set list, go by the class as well, so none of them reports it.
  service->RegisterObject(testing::NewProjectObject("Sources", "FileSetObject"));  // no file set
  EXPECT_EQ(project_->GetFileSetByName("Sources"), nullptr);
  EXPECT_EQ(project_->GetFileSetIndex("Sources"), -1);
  EXPECT_EQ(project_->GetFileSetByIndex(5), nullptr);
  EXPECT_EQ(project_->GetFileSetList()->GetCount(), 0);
}

TEST_F(ProjectTest, ADuplicatedTargetIDIsRenewedAndWhatReferredToItFollows) {
  auto first = AddList("First");
  auto second = AddList("Second");
  // Gives Second the ID of First. Caller then refers to that ID twice, through a dependency, where
  // it is written in lower case, and through a property of an action.
  second->SetTargetID(first->GetTargetID());
  const std::string oldID = first->GetTargetID();
  auto caller = AddList("Caller");
  caller->GetDependencies()->Add(LowerAscii(oldID), nullptr, false, true);
  auto runner = NewAction<testing::TListReferrerAction>();
  runner->listID = oldID;
  Root(caller).AddChildAction(runner);

  const auto messages = project_->ValidateProjectIDs();
  ASSERT_EQ(messages.size(), 1u);
  // Read after the validation, which has just replaced the ID.
  const std::string newID = second->GetTargetID();
  EXPECT_NE(newID, oldID);
  // The list that comes first keeps the ID and the later one is renewed.
  EXPECT_EQ(first->GetTargetID(), oldID);
  EXPECT_EQ(messages[0], "Duplicate target id [" + oldID + "] found. Updated to [" + newID + "] so that it is unique.");
  EXPECT_EQ(Lists().GetListByTargetID(newID), second);
  EXPECT_EQ(Lists().GetListByTargetID(oldID), first);
  // Both references move to the new ID, so they now lead to Second, although First still has the
  // old one. The lower-case spelling in the dependency was matched all the same.
  EXPECT_EQ(caller->GetDependencies()->GetItem(0)->GetTargetID(), newID);
  EXPECT_EQ(runner->listID, newID);
}

TEST_F(ProjectTest, ADuplicatedActionIDRenewsItsSubtreeWithOneMessage) {
  auto list = AddList("Build");
  auto original = NewAction();
  auto copy = NewAction();
  auto child = NewAction();
  Root(list).AddChildAction(original);
  Root(list).AddChildAction(copy);
  copy->AddChildAction(child);
  // Set after the child was added, so the duplicate is the parent of a subtree.
  copy->SetObjectID(original->GetObjectID());
  // Kept from before the validation, since the child's ID is unique but is renewed together with
  // its parent's.
  const std::string childID = child->GetObjectID();

  const auto messages = project_->ValidateProjectIDs();
  ASSERT_EQ(messages.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the message; the new ID after it cannot be known in advance.
  EXPECT_EQ(messages[0].rfind("Duplicate action id [" + original->GetObjectID() + "] found. Updated to [", 0), 0u);
  EXPECT_NE(copy->GetObjectID(), original->GetObjectID());
  EXPECT_NE(child->GetObjectID(), childID);
  // A second run finds nothing, so one pass is enough to leave the IDs unique.
  EXPECT_TRUE(project_->ValidateProjectIDs().empty());
}

TEST_F(ProjectTest, AnObjectNamedLikeAVariableGivesOneValidationEntry) {
  project_->GetVariables()->AddVariable("Shared", "", btString, "", "", false, false, false, "", "");
  project_->GetProjectObjectService()->RegisterObject(testing::NewProjectObject("Shared", "ListObject"));
  project_->GetProjectObjectService()->RegisterObject(testing::NewProjectObject("Other", "ListObject"));

  auto errors = project_->ValidateProject(nullptr);
  // Shared has the name of a variable and Other does not, hence one entry.
  ASSERT_EQ(errors->GetErrorCount(), 1);
  auto entry = errors->GetValidationErrors(0);
  // A project object belongs to no action, so the entry is filed under the root action of the
  // first list.
  EXPECT_EQ(entry->GetActionID(), Lists().GetListByIndex(0)->GetRootAction()->GetObjectID());
  ASSERT_EQ(entry->GetErrors().Count(), 1);
  EXPECT_EQ(entry->GetErrors().Strings(0), "\"Shared\"=ListObject \"Shared\"  has the same name as a Tessera variable.");
}

TEST_F(ProjectTest, ValidationFilesEachInvalidActionUnderItsList) {
  auto list = AddList("Build");
  Root(list).AddChildAction(NewAction<testing::TListReferrerAction>());  // invalid: refers to no list
  Root(list).AddChildAction(NewAction());
  auto errors = project_->ValidateProject(nullptr);
  // The second action is valid and leaves no entry.
  ASSERT_EQ(errors->GetErrorCount(), 1);
  EXPECT_EQ(errors->GetValidationErrors(0)->GetActionListName(), "Build");
  EXPECT_EQ(errors->GetValidationErrors(0)->GetActionListID(), list->GetTargetID());

  // Child 0 is the invalid action. When single actions are validated, the entry carries no list
  // ID, unlike the entry from the whole project above.
  auto selected = project_->ValidateSelectedActions(nullptr, {Root(list).GetChildAction(0)}, false);
  ASSERT_EQ(selected->GetErrorCount(), 1);
  EXPECT_EQ(selected->GetValidationErrors(0)->GetActionListID(), "");
}

}  // namespace
}  // namespace quillon
