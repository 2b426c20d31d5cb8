/*
 * Checks what an application instance keeps around a project: the file version, the temporary log,
 * the variables and their reset, object lists, XML export and what is shared with a parent. The
 * version test needs nothing but file names. The others first start the engine, either with
 * InitCore() and the real log archive or with StartWithFakeArchives() and recorders. NewProject()
 * then gives the instance the project and variable namespace that the checks work on, and
 * CloseProject() takes them away again.
 */
#include "core/stepping/application.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/actions/register_core_actions.h"
#include "core/contracts/project_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/logging/build_history_collection.h"
#include "core/logging/log_archive.h"
#include "core/logging/recording_log_archive.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/qlxml_interfaces.h"
#include "core/stepping/application_test_fixture.h"
#include "core/stepping/engine_startup.h"
#include "core/variables/expansion_hook.h"
#include "core/expr/expansion_budget.h"
#include "core/variables/variable_exceptions.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

using testing::TRecordingLogArchive;

using ApplicationTest = testing::ApplicationFixture;

TEST_F(ApplicationTest, TheVersionComesFromTheFileName) {
  auto app = NewInstance();
  // Nothing is loaded: the extension of the name alone decides the version.
  app->SetProjectFileName("/p/old.tqp3");
  EXPECT_EQ(app->GetProjectFileVersion(), tq3);
  app->SetProjectFileName("/p/zip.tqpz");
  EXPECT_EQ(app->GetProjectFileVersion(), tq5);
}

TEST_F(ApplicationTest, ANewProjectOpensARealTemporaryLogThatClosingDeletes) {
  // Starts the engine without the recording factory, so the log is a real file whose creation and
  // removal can be seen on disk.
  InitCore();
  auto app = NewInstance(false);
  app->NewProject();
  // The name is copied before closing, because CloseProject clears it.
  const std::string log = app->GetTemporaryLogFileName();
  EXPECT_TRUE(app->GetLogFile()->GetIsOpen());
  EXPECT_TRUE(std::filesystem::exists(log)) << log;
  app->CloseProject();
  EXPECT_FALSE(std::filesystem::exists(log)) << log;
}

TEST_F(ApplicationTest, ANewProjectLogsToATemporaryLogThatClosingDeletes) {
  StartWithFakeArchives();
  auto app = NewInstance(false);
  app->NewProject();
  // A new project counts as neither loaded nor modified, although its log is already open.
  EXPECT_FALSE(app->GetProjectLoaded());
  EXPECT_FALSE(app->GetModified());
  ASSERT_EQ(Opens().size(), 1u);
  EXPECT_TRUE(std::regex_match(Opens()[0], std::regex(R"(.*/KWTempLog-[0-9A-F-]{36}\.log5)"))) << Opens()[0];
  EXPECT_EQ(app->GetTemporaryLogFileName(), Opens()[0]);
  // These comparisons are of pointers: the instance, its log receiver and its build history must
  // all hold the one archive that was opened.
  EXPECT_EQ(app->GetLogFile(), archives_.back());
  EXPECT_EQ(app->GetLogReceiver()->GetArchive(), archives_.back());
  EXPECT_EQ(app->GetBuildHistoryCollection()->GetLogArchive(), archives_.back());
  EXPECT_EQ(app->GetVariableNameSpace(), app->GetProject()->GetVariables());

  app->CloseProject();
  EXPECT_EQ(app->GetTemporaryLogFileName(), "");
  EXPECT_EQ(app->GetProject(), nullptr);
  EXPECT_EQ(app->GetVariableNameSpace(), nullptr);
}

TEST_F(ApplicationTest, TheProjectsFileNameFillsTheApplicationVariables) {
  StartWithFakeArchives();
  auto app = NewInstance();
  app->NewProject();
  app->SetProjectApplicationVars("/srv/build/demo.tqp5");
  auto variables = app->GetVariableNameSpace();
  // Each value is stored under two names, such as PROJECTDIR and TQPROJECTDIR. The folder has no
  // trailing slash and the extension keeps its dot.
  for (const std::string prefix : {"", "TQ"}) {
    EXPECT_EQ(variables->GetVariableValue(prefix + "PROJECTDIR").ToString(), "/srv/build");
    EXPECT_EQ(variables->GetVariableValue(prefix + "PROJECTFILENAME").ToString(), "demo.tqp5");
    EXPECT_EQ(variables->GetVariableValue(prefix + "PROJECTFILE").ToString(), "demo");
    EXPECT_EQ(variables->GetVariableValue(prefix + "PROJECTEXT").ToString(), ".tqp5");
  }
  EXPECT_EQ(variables->GetVariableValue("TQPROJECT").ToString(), "/srv/build/demo.tqp5");
  // The default has to match as well, since ResetVariables works from the defaults.
  EXPECT_EQ(app->GetVariableDefaultValue("PROJECTDIR"), "/srv/build");
}

// Sets the expansion budget for one test.
class BudgetOf {
 public:
  // The limit is static state, so it would outlast the test. The destructor resets it even when a
  // failed assertion leaves the test early.
  explicit BudgetOf(std::size_t bytes) { TExpansionBudget::SetLimit(bytes); }
  ~BudgetOf() { TExpansionBudget::Reset(); }
  // A copy would reset the limit when it is destroyed, while the original is still in scope.
  BudgetOf(const BudgetOf&) = delete;
  BudgetOf& operator=(const BudgetOf&) = delete;
};

TEST_F(ApplicationTest, TheResetBeforeARunForgivesBadReferencesButNotADefaultPastTheBudget) {
  StartWithFakeArchives();
  auto app = NewInstance();
  app->NewProject();
  auto variables = app->GetVariableNameSpace();
  auto add = [&](const std::string& name, const std::string& defaultValue) {
    variables->AddVariable(name, "", TVariableType::btString, "", defaultValue, false, false, false, "", "");
  };
  // B0 is ten bytes and each Bi names the one before twice: B12 is 40 KiB.
  add("B0", "xxxxxxxxxx");
  // For i = 1 the default is "%B0%%B0%", so each step doubles the length: 10 bytes times 2 to the
  // power of 12 gives 40960.
  for (int i = 1; i <= 12; ++i) add("B" + std::to_string(i), "%B" + std::to_string(i - 1) + "%%B" + std::to_string(i - 1) + "%");
  // This reference names nothing known and its parenthesis is never closed, yet the reset must
  // pass over it without an exception.
  add("Unknown", "%Nowhere.Member(%");
  // Lives to the end of the test, so both resets run under the limit of 65536 bytes.
  const BudgetOf budget(64 * 1024);
  app->ResetVariables();
  EXPECT_EQ(variables->GetVariableValue("B12").ToString().size(), 40960u);

  // Two copies of B12 make 81920 bytes. The first 40960 fit the budget, the second copy goes past
  // it.
  add("X", "%B12%%B12%");
  try {
    app->ResetVariables();
    // Prints the size instead of the text, which would be tens of kilobytes long.
    FAIL() << "X was reset to [" << variables->GetVariableValue("X").ToString().size() << " bytes]";
  } catch (const EVariableResetException& e) {
    // The exception names the variable being reset, X, while its message names the reference at
    // which the budget ran out, B12.
    EXPECT_EQ(e.VariableName(), "X");
    EXPECT_EQ(std::string(e.what()), "Expanded text exceeds 65536 bytes at B12");
  }
}

TEST_F(ApplicationTest, ATypedVariableWithoutADefaultStartsAtItsTypesZero) {
  StartWithFakeArchives();
  auto app = NewInstance();
  app->NewProject();
  auto variables = app->GetVariableNameSpace();
  for (const auto& [name, type] : std::vector<std::pair<std::string, TVariableType>>{
           {"Count", TVariableType::btInteger}, {"Ratio", TVariableType::btDouble},
           {"Flag", TVariableType::btBoolean}, {"When", TVariableType::btDateTime}}) {
    variables->AddVariable(name, "", type, "", "", false, false, false, "", "");
  }
  variables->AddVariable("Bad", "", TVariableType::btInteger, "", "%Missing%", false, false, false, "", "");
  // An empty default is no mistake; a default that expands to nothing a number can be is one.
  EXPECT_THROW(app->ResetVariables(), EVariableResetException);
  // The first reset ended in an exception, so its results prove nothing. Without Bad the second
  // one can finish, and the values below come from it.
  variables->RemoveVariable("Bad");
  app->ResetVariables();
  EXPECT_EQ(variables->GetVariableValue("Count").ToInt64(), 0);
  EXPECT_EQ(variables->GetVariableValue("Ratio").ToDouble(), 0.0);
  EXPECT_FALSE(variables->GetVariableValue("Flag").ToBoolean());
  EXPECT_EQ(variables->GetVariableValue("When").ToDateTime(), 0.0);
}

TEST_F(ApplicationTest, ObjectListsAreNewAndEmptyWithoutMatchingObjects) {
  StartWithFakeArchives();
  auto app = NewInstance();
  // Even without a project the answer is an empty list, not null.
  auto none = app->GetObjectList("File Sets");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Get_Count(), 0);
  app->NewProject();
  auto first = app->GetObjectList("File Sets");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Get_Count(), 0);
  // first is still held, so its address cannot be reused and a different pointer proves that a new
  // list was made.
  EXPECT_NE(app->GetObjectList("File Sets"), first);
  EXPECT_EQ(app->GetRegisteredObject("missing", "File Sets"), nullptr);
}

TEST_F(ApplicationTest, TheProjectExportsAsCompactXmlWithTheChosenNamespaces) {
  StartWithFakeArchives();
  auto app = NewInstance();
  EXPECT_EQ(app->ExportProjectAsXML(true, true), nullptr);  // no project
  app->NewProject();
  app->SetProjectFileName("/srv/build/demo.tqp5");
  // The export is asked for its writer interface, and the ASSERT below stops the test if it has
  // none.
  auto projectOnly = Supports<IQLXMLWriter>(app->ExportProjectAsXML(false, false));
  ASSERT_NE(projectOnly, nullptr);
  const std::string bare = projectOnly->SaveAsXMLString();
  EXPECT_NE(bare.find("demo.tqp5"), std::string::npos);
  // The project's name is the file name without its folder.
  EXPECT_EQ(app->GetProject()->GetName(), "demo.tqp5");
  auto withVariables = Supports<IQLXMLWriter>(app->ExportProjectAsXML(true, true));
  ASSERT_NE(withVariables, nullptr);
  const std::string full = withVariables->SaveAsXMLString();
  // The project is the same in both exports, so the extra length comes from the namespaces that
  // the two flags add.
  EXPECT_GT(full.size(), bare.size());
  EXPECT_NE(full.find("PROJECTDIR"), std::string::npos);
}

TEST_F(ApplicationTest, IncludedInstancesShareTheEnvironmentOnlyWhenHooked) {
  StartWithFakeArchives();
  auto parent = NewInstance();
  parent->NewProject();
  auto parentEnvironment = parent->GetVariableNameSpace()->ResolveNamespace(TVariableScope::vtEnvironment);
  ASSERT_NE(parentEnvironment, nullptr);

  auto hooked = NewInstance(false);
  hooked->NewProject();
  // The second argument decides about the environment. The instance already has a project with its
  // own namespaces, so hooking must replace the environment it resolves to.
  hooked->SetParentApplication(parent, true);
  EXPECT_EQ(hooked->GetParent(), parent);
  EXPECT_EQ(hooked->GetVariableNameSpace()->ResolveNamespace(TVariableScope::vtEnvironment), parentEnvironment);
  EXPECT_EQ(hooked->GetActionMessageChannel(), parent->GetActionMessageChannel());
  // Sharing is partial: action messages and the log receiver are the parent's, while variable
  // messages keep a channel of their own.
  EXPECT_NE(hooked->GetVariableMessageChannel(), parent->GetVariableMessageChannel());
  EXPECT_EQ(hooked->GetLogReceiver(), parent->GetLogReceiver());
  // An instance hooked to a parent keeps no build history itself.
  EXPECT_EQ(hooked->GetBuildHistoryCollection(), nullptr);

  auto separate = NewInstance(false);
  separate->NewProject();
  // The steps are the same as above except for the flag, so a different environment here can only
  // be due to it.
  separate->SetParentApplication(parent, false);
  auto own = separate->GetVariableNameSpace()->ResolveNamespace(TVariableScope::vtEnvironment);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, parentEnvironment);
}

}  // namespace
}  // namespace quillon
