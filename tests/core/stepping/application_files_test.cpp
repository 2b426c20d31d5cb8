/*
 * Checks what an application instance does with files: loading and saving projects, choosing and
 * moving the run log, and carrying action states beside a project. Where a valid project is
 * needed, one instance saves it in a temporary folder and another loads it, so the loaded result
 * can come only from disk. The fixture's factory puts a recording archive in archives_ for each
 * log requested, and Opens() reads the opened paths back out of them. That list grows through a
 * test, so it is cleared wherever earlier opens must not count.
 */
#include "core/stepping/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/breakpoint_interfaces.h"
#include "core/actions/register_core_actions.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/logging/build_history_collection.h"
#include "core/logging/log_archive.h"
#include "core/logging/recording_log_archive.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application_test_fixture.h"
#include "core/stepping/engine_startup.h"
#include "core/utils/temp_folder.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

using testing::TempFolder;
using testing::TRecordingLogArchive;

// The engine of the fixture, with a temporary folder for the project files.
class ApplicationFilesTest : public testing::ApplicationFixture {
 protected:
  // A saved project of one empty list at name.
  std::string SavedProject(const std::string& name) {
    auto app = NewInstance();
    app->NewProject();
    // EXPECT is used because gtest's fatal ASSERT macros cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(app->SaveProject(name, false));
    // NewProject has already opened a log here. Dropping its archive lets the caller's Opens()
    // start empty.
    archives_.clear();
    return name;
  }

  // gtest builds a new fixture object for each test, so no test sees the files of another.
  TempFolder folder_;
};

// Every test of the project files runs with recording archives.
class ApplicationLogTest : public ApplicationFilesTest {
 protected:
  // The base set-up must come first: its reset clears the start-up state that
  // StartWithFakeArchives then builds.
  void SetUp() override {
    ApplicationFilesTest::SetUp();
    StartWithFakeArchives();
  }
};

TEST_F(ApplicationLogTest, AMissingFileIsNamedAsGiven) {
  auto app = NewInstance();
  try {
    app->LoadProject("none.tqp5", TProjectLogMode::Load, nullptr, false, {});
    FAIL() << "no exception";
  } catch (const EKWProjectLoadException&) {
    // Handlers are tried in order, so this one must stay ahead of the one for Exception to tell
    // the two kinds apart.
    FAIL() << "the missing file is not a load failure";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "File : none.tqp5 - does not exist!");
  }
  EXPECT_FALSE(app->GetProjectLoaded());
}

// The file exists here, so the failure comes from its content. Unlike a missing file, it must
// surface as EKWProjectLoadException.
TEST_F(ApplicationLogTest, AReaderErrorBecomesALoadException) {
  const std::string file = folder_.Write("broken.tqp5", "this is no project {");
  auto app = NewInstance();
  EXPECT_THROW(app->LoadProject(file, TProjectLogMode::DontLoad, nullptr, false, {}), EKWProjectLoadException);
  EXPECT_FALSE(app->GetProjectLoaded());
}

TEST_F(ApplicationLogTest, TheLogIsNamedAfterTheProjectAndAnOlderNameWins) {
  const std::string project = SavedProject(folder_ / "my #1 proj.tqp5");
  archives_.clear();
  auto app = NewInstance(false);
  ASSERT_TRUE(app->LoadProject(project, TProjectLogMode::Load, nullptr, false, {}));
  // The '#' becomes an underscore while the spaces stay, and .log5 replaces the project's
  // extension.
  EXPECT_EQ(Opens(), (std::vector<std::string>{folder_ / "my _1 proj.log5"}));

  // In the older spelling the spaces are underscores too, so "my #1 proj" becomes "my__1_proj". An
  // empty file is enough for that name to win.
  folder_.Write("my__1_proj.log5", "");
  archives_.clear();
  auto again = NewInstance(false);
  again->LoadProject(project, TProjectLogMode::Load, nullptr, false, {});
  EXPECT_EQ(Opens(), (std::vector<std::string>{folder_ / "my__1_proj.log5"}));
}

TEST_F(ApplicationLogTest, ALocationFilePutsTheLogInItsFolderEvenBelowAPercentSign) {
  // Percent signs also mark variable references, so a lone one in the path must come through
  // unchanged for the location file to be found.
  std::filesystem::create_directories(folder_ / "50% off");
  std::filesystem::create_directories(folder_ / "logs");
  const std::string project = SavedProject(folder_ / "50% off/demo.tqp5");
  // The location file shares the project's base name, and its default entry names the log's
  // folder. Only the folder changes: the log is still called demo.log5.
  folder_.Write("50% off/demo.tqlcfg", "[default]\ndefault=" + (folder_ / "logs") + "\n");
  archives_.clear();
  auto app = NewInstance();
  app->LoadProject(project, TProjectLogMode::UseConfig, nullptr, false, {});
  EXPECT_EQ(Opens(), (std::vector<std::string>{folder_ / "logs/demo.log5"}));
}

TEST_F(ApplicationLogTest, DontLoadOpensNothingAndNewProjectsUseTemporaryLogs) {
  const std::string project = SavedProject(folder_ / "demo.tqp5");
  archives_.clear();
  auto app = NewInstance();
  app->LoadProject(project, TProjectLogMode::DontLoad, nullptr, false, {});
  EXPECT_TRUE(Opens().empty());

  const std::regex temporary(R"(.*/KWTempLog-[0-9A-F-]{36}\.log5)");
  auto temporaryMode = NewInstance();
  temporaryMode->LoadProject(project, TProjectLogMode::UseTemp, nullptr, false, {});
  // The DontLoad instance opened nothing, so the single entry belongs to the UseTemp load.
  ASSERT_EQ(Opens().size(), 1u);
  EXPECT_TRUE(std::regex_match(Opens()[0], temporary)) << Opens()[0];
  archives_.clear();

  auto fresh = NewInstance();
  fresh->NewProject();
  ASSERT_EQ(Opens().size(), 1u);
  EXPECT_TRUE(std::regex_match(Opens()[0], temporary)) << Opens()[0];
  EXPECT_EQ(fresh->GetTemporaryLogFileName(), Opens()[0]);
}

TEST_F(ApplicationLogTest, SavingUnderANewNameMovesTheLogAndANewExtensionKeepsIt) {
  const std::string project = SavedProject(folder_ / "demo.tqp5");
  auto app = NewInstance();
  app->LoadProject(project, TProjectLogMode::Load, nullptr, false, {});
  // SavedProject emptied the list, so the last archive is the one this load opened.
  auto archive = archives_.back();
  // Forgets the Open call, so that what is recorded from here on comes from the saves.
  archive->ClearCalls();
  // Only the extension differs, so the log's name would still be demo.log5 and the archive must
  // not be touched.
  ASSERT_TRUE(app->SaveProject(folder_ / "demo.tqx5", true));
  EXPECT_TRUE(archive->Calls().empty());
  ASSERT_TRUE(app->SaveProject(folder_ / "other.tqp5", true));
  ASSERT_FALSE(archive->Calls().empty());
  // A new base name moves the log from demo.log5 to other.log5, and this has to be the first call
  // the archive receives.
  EXPECT_EQ(archive->Calls()[0], "SaveAs " + (folder_ / "other.log5") + " overwrite");
  EXPECT_EQ(app->GetProjectFileName(), folder_ / "other.tqp5");
}

TEST_F(ApplicationLogTest, ASaveDuringASaveAnswersFalse) {
  const std::string project = SavedProject(folder_ / "demo.tqp5");
  auto app = NewInstance();
  app->LoadProject(project, TProjectLogMode::Load, nullptr, false, {});
  // Starts true so that the test also fails if the hook never runs.
  bool inner = true;
  // The log moves while the outer save is still under way, so this hook calls SaveProject from
  // inside SaveProject. The inner call must be refused without writing its file, and the outer one
  // must still succeed.
  archives_.back()->OnSaveAs = [&] { inner = app->SaveProject(folder_ / "third.tqp5", true); };
  EXPECT_TRUE(app->SaveProject(folder_ / "second.tqp5", true));
  EXPECT_FALSE(inner);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "third.tqp5"));
}

TEST_F(ApplicationLogTest, AFailedWriteChangesNeitherNameNorSideFiles) {
  const std::string project = SavedProject(folder_ / "demo.tqp5");
  auto app = NewInstance();
  app->LoadProject(project, TProjectLogMode::DontLoad, nullptr, false, {});
  // Starts true, so only a false answer or an exception can satisfy the check below.
  bool saved = true;
  try {
    // The parent folders do not exist, and the save must not create them.
    saved = app->SaveProject(folder_ / "no/such/folder/demo.tqp5", true);
  } catch (const Exception&) {
    saved = false;  // the writer may raise instead of answering false
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(app->GetProjectFileName(), project);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "no"));
}

// A package-defined action type; an empty type ID means its definition was not found.
class TPackageDefinedTestAction : public TKWAction, public IKWCustomUserAction {
  QUILLON_ACTION(TPackageDefinedTestAction, TKWAction)

 public:
  static std::string GetActionName() { return "Package Defined Test"; }
  static std::string GetActionKeywords() { return {}; }
  // The tests never change a definition, so there is nothing to reload.
  void ReloadFromActionDef() override {}
};

}  // namespace
// The unnamed namespace is closed before this macro and reopened after it, so that its expansion
// lands directly in quillon.
QUILLON_IMPLEMENT_CLASS(TPackageDefinedTestAction) {}
namespace {

TEST_F(ApplicationLogTest, APackageActionWithoutDefinitionIsDroppedUnlessTheCallbackAborts) {
  TSerializationRegistry::RegisterClass<TPackageDefinedTestAction>("action.packagedefinedtest");
  auto writer = NewInstance();
  writer->NewProject();
  auto root = std::dynamic_pointer_cast<TKWAction>(
      writer->GetProject()->GetActionLists()->GetListByIndex(0)->GetRootAction());
  ASSERT_NE(root, nullptr);
  auto undefined = std::make_shared<TPackageDefinedTestAction>();
  undefined->SetDescription("X");
  root->AddChildAction(undefined);
  auto defined = std::make_shared<TPackageDefinedTestAction>();
  defined->SetDescription("Y");
  // The ID is what tells the two actions apart: Y has one and must survive the load, X has none.
  defined->SetActionTypeID("{00000000-0000-0000-0000-000000000001}");
  root->AddChildAction(defined);
  const std::string project = folder_ / "packages.tqp5";
  ASSERT_TRUE(writer->SaveProject(project, false));

  auto dropping = NewInstance();
  std::vector<std::string> asked;
  // This callback leaves its bool argument alone, which lets the load go on without the action.
  dropping->SetKWAPDefnNotFoundProc([&](const std::string& action, bool&) { asked.push_back(action); });
  ASSERT_TRUE(dropping->LoadProject(project, TProjectLogMode::DontLoad, nullptr, false, {}));
  EXPECT_EQ(asked, (std::vector<std::string>{"X"}));
  auto loadedRoot = std::dynamic_pointer_cast<TKWAction>(
      dropping->GetProject()->GetActionLists()->GetListByIndex(0)->GetRootAction());
  // Two children were saved and X was dropped, so Y has moved up to index 0.
  ASSERT_EQ(loadedRoot->GetChildActionCount(), 1);
  EXPECT_EQ(std::dynamic_pointer_cast<TKWAction>(loadedRoot->GetChildAction(0))->GetDescription(), "Y");

  auto aborting = NewInstance();
  // Setting the flag turns the silent drop into an exception that names the action.
  aborting->SetKWAPDefnNotFoundProc([](const std::string&, bool& abort) { abort = true; });
  try {
    aborting->LoadProject(project, TProjectLogMode::DontLoad, nullptr, false, {});
    FAIL() << "the load went on";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "KWAP Definition not found for action: X");
  }
}


TEST_F(ApplicationLogTest, FoldedNodesAndBreakpointsSavedBesideAProjectReachItsActionsOnLoad) {
  TSerializationRegistry::RegisterClass<TPackageDefinedTestAction>("action.packagedefinedtest");
  auto writer = NewInstance();
  writer->NewProject();
  auto root = std::dynamic_pointer_cast<TKWAction>(
      writer->GetProject()->GetActionLists()->GetListByIndex(0)->GetRootAction());
  ASSERT_NE(root, nullptr);
  // Folded "A" holds "B" with a breakpoint; "C" has neither.
  auto made = [](const std::string& description) {
    // The type ID keeps these actions from being dropped as undefined when the project is loaded.
    auto action = std::make_shared<TPackageDefinedTestAction>();
    action->SetDescription(description);
    action->SetActionTypeID("{00000000-0000-0000-0000-000000000001}");
    return action;
  };
  auto a = made("A");
  auto b = made("B");
  auto c = made("C");
  root->AddChildAction(a);
  root->AddChildAction(c);
  // B is nested through its parent link instead of AddChildAction, and the reload must still find
  // it as A's only child.
  b->SetParent(a);
  // A is only folded, B has only a breakpoint and C has neither, so a state that reaches the wrong
  // action shows up below.
  a->SetNodeCollapsed(true);
  b->CreateBreakPoint();
  const std::string project = folder_ / "states.tqp5";
  // Attached to the file, so the side files that hold the states are written beside it.
  ASSERT_TRUE(writer->SaveProject(project, true));

  auto reader = NewInstance();
  ASSERT_TRUE(reader->LoadProject(project, TProjectLogMode::DontLoad, nullptr, false, {}));
  auto loadedRoot = std::dynamic_pointer_cast<TKWAction>(
      reader->GetProject()->GetActionLists()->GetListByIndex(0)->GetRootAction());
  ASSERT_EQ(loadedRoot->GetChildActionCount(), 2);
  auto loadedA = std::dynamic_pointer_cast<TKWAction>(loadedRoot->GetChildAction(0));
  auto loadedC = std::dynamic_pointer_cast<TKWAction>(loadedRoot->GetChildAction(1));
  ASSERT_EQ(loadedA->GetChildActionCount(), 1);
  auto loadedB = std::dynamic_pointer_cast<TKWAction>(loadedA->GetChildAction(0));
  EXPECT_EQ(loadedB->GetDescription(), "B");
  EXPECT_TRUE(loadedA->GetNodeCollapsed());
  EXPECT_FALSE(loadedB->GetNodeCollapsed());
  EXPECT_FALSE(loadedC->GetNodeCollapsed());
  EXPECT_EQ(loadedA->GetBreakPoint(), nullptr);
  ASSERT_NE(loadedB->GetBreakPoint(), nullptr);
  // The breakpoint must carry the object ID of the loaded action, which is what ties the two
  // together.
  EXPECT_EQ(loadedB->GetBreakPoint()->GetActionID(), loadedB->GetObjectID());
  EXPECT_EQ(loadedC->GetBreakPoint(), nullptr);
}

}  // namespace
}  // namespace quillon
