/*
 * Runs the Include Project action against real project files in a temporary folder, with a host
 * application loaded from kMain and an included one from kChild. SetUp hangs the action under the
 * host's root action, and Run takes it through start, execute and end, after which tests read the
 * host's variables and the log. A recording factory notes which included instances were made, so
 * tests can tell whether any is still alive or whether a load was refused before it began. The
 * tests at the end need no application and work on the action's parameters alone.
 */
#include "core/actions/flowcontrol/include_project_action.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/core_action_service.h"
#include "core/actions/fake_action_context.h"
#include "core/actions/flowcontrol/include_project_parameters.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/stepping/application_test_fixture.h"
#include "core/stepping/run_engine_factory.h"
#include "core/stepping/stepper.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A run context whose application instance is the host.
class THostContext : public TFakeActionContext {
 public:
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return host; }
  // A context without a host yields no project instead of going through a null pointer.
  std::shared_ptr<IKWProject> GetProject() override { return host ? host->GetProject() : nullptr; }
  std::shared_ptr<IStepper> GetStepper() override { return stepper; }

  std::shared_ptr<IKWApplicationInstance> host;
  std::shared_ptr<IStepper> stepper;
};

// The engine's factory, with a weak link to every instance it made, so a test can tell whether
// an included instance is still alive.
class TRecordingFactory : public TRunEngineFactory {
 public:
  std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile) override {
    auto instance = TRunEngineFactory::NewApplicationInstance(useLogFile);
    // Converted to a weak pointer as it is stored. A shared one would keep the instance alive and
    // make AnyIncludedAlive true after each load.
    made.push_back(instance);
    return instance;
  }
  std::vector<std::weak_ptr<IKWApplicationInstance>> made;
};

// The host's root action is empty, so the included action is the only thing added to it. V starts
// as 1, where the child's own V starts as 0, which tells the two apart. Trace gathers one mark for
// each list that ran, and R and RV receive out variables.
const char* const kMain = R"(project
begin
  projectid = {5A0F3E1C-9B2D-4C7E-8F61-0D3B2A1C9E84}
  target
  begin
    name = Default
    targetid = {7C2E9A41-3D5B-4F08-B6A1-E9D7C5B3A210}
    rootaction
    begin
    end
  end
  variable
  begin
    defaultvalue = 1
    name = V
    variablescope = vtProject
    variabletype = btString
  end
  variable
  begin
    name = Trace
    variablescope = vtProject
    variabletype = btString
  end
  variable
  begin
    name = R
    variablescope = vtProject
    variabletype = btString
  end
  variable
  begin
    name = RV
    variablescope = vtProject
    variabletype = btString
  end
end
)";

// Default depends on Dep and calls Called, so the run only works when the temporary list IDs
// reached both references; Named takes a parameter P.
const char* const kChild = R"(project
begin
  projectid = {B3D1F2A4-6C8E-4A1B-9D3F-2E4C6A8B0D12}
  target
  begin
    name = Default
    targetid = {C1000000-0000-4000-8000-000000000001}
    rootaction
    begin
      action.target.execute
      begin
        actionlistid = {C1000000-0000-4000-8000-000000000003}
        id = {D1000000-0000-4000-8000-000000000001}
      end
      action.variable.set
      begin
        id = {D1000000-0000-4000-8000-000000000002}
        newvalue = "%Trace%[default]"
        variablename = Trace
      end
      action.variable.set
      begin
        id = {D1000000-0000-4000-8000-000000000003}
        newvalue = 2
        variablename = V
      end
    end
    target.dependencies
    begin
      target.dependency
      begin
        enabled = true
        targetid = {C1000000-0000-4000-8000-000000000002}
      end
    end
  end
  target
  begin
    name = Dep
    targetid = {C1000000-0000-4000-8000-000000000002}
    rootaction
    begin
      action.variable.set
      begin
        id = {D1000000-0000-4000-8000-000000000004}
        newvalue = "%Trace%[dep]"
        variablename = Trace
      end
    end
  end
  target
  begin
    name = Called
    targetid = {C1000000-0000-4000-8000-000000000003}
    rootaction
    begin
      action.variable.set
      begin
        id = {D1000000-0000-4000-8000-000000000005}
        newvalue = "%Trace%[called]"
        variablename = Trace
      end
    end
  end
  target
  begin
    name = Named
    targetid = {C1000000-0000-4000-8000-000000000004}
    target.arg
    begin
      name = P
      paramtype = paString
    end
    rootaction
    begin
      action.variable.set
      begin
        id = {D1000000-0000-4000-8000-000000000006}
        newvalue = "%P%-x"
        variablename = P
      end
      action.variable.set
      begin
        id = {D1000000-0000-4000-8000-000000000007}
        newvalue = "%V%+"
        variablename = V
      end
    end
  end
  variable
  begin
    defaultvalue = 0
    name = V
    variablescope = vtProject
    variabletype = btString
  end
  variable
  begin
    name = Trace
    variablescope = vtProject
    variabletype = btString
  end
end
)";

class IncludeProject : public testing::ApplicationFixture {
 protected:
  void SetUp() override {
    ApplicationFixture::SetUp();
    // Lent before start-up, so the engine keeps it in place of its own.
    TCoreIoCRegister::RegisterType<IKWRunEngineFactory>(
        true, [this]() -> std::shared_ptr<IInterface> { return factory_; });
    StartWithFakeArchives();
    // The process id and the test name keep tests that run at the same time in separate folders.
    dir_ = fs::temp_directory_path() / ("quillon-include-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // The plural form is needed: the name of a parameterised test contains a slash, so its folder
    // lies one level deeper.
    fs::create_directories(dir_);
    Write("main.tqp5", kMain);
    Write("child.tqp5", kChild);
    // The host does not pass through factory_, so the factory's record holds only what an include
    // made. Tests that expect an empty record or a size of 1 rely on this.
    host_ = NewInstance(false);
    ASSERT_TRUE(host_->LoadProject(Path("main.tqp5"), TProjectLogMode::DontLoad, nullptr, false, nullptr));
    host_->ResetVariables();
    context_->host = host_;
    context_->stepper = std::make_shared<TStepper>();
    action_ = std::make_shared<TIncludeProjectAction>();
    // The pointer is borrowed from a temporary shared pointer and stays valid only because the
    // project goes on holding its root action.
    auto root = dynamic_cast<TKWAction*>(host_->GetProject()->GetActionLists()->GetListByIndex(0)->GetRootAction().get());
    root->AddChildAction(action_);
    action_->InternalSetParent(root->Self());
    action_->ProjectFile = Path("child.tqp5");
  }
  void TearDown() override {
    action_.reset();
    host_.reset();
    factory_.reset();
    // With an error code, a file that can't be deleted does not throw out of TearDown.
    std::error_code error;
    fs::remove_all(dir_, error);
    ApplicationFixture::TearDown();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  bool Run() {
    // Drops the messages of an earlier run, so that checks on the log see this run alone.
    context_->Clear();
    action_->StartAction(context_);
    const bool result = action_->DoExecute();
    // Called for a failure as well as for a success, with the result that DoExecute gave.
    action_->EndAction(result);
    return result;
  }
  std::string Host(const std::string& name) { return host_->GetVariableNameSpace()->GetVariableValue(name).ToString(); }
  bool Logged(const std::string& line) const {
    const Texts lines = context_->Messages();
    // Compares whole lines, including the status word in front, so the same text logged under
    // another status does not count.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // True if an include left an instance behind. It is also false when no instance was ever made,
  // so alone it does not show that one was loaded and released.
  bool AnyIncludedAlive() const {
    return std::any_of(factory_->made.begin(), factory_->made.end(), [](const auto& weak) { return !weak.expired(); });
  }

  fs::path dir_;
  // Created with the fixture, before SetUp registers the lambda that hands it out.
  std::shared_ptr<TRecordingFactory> factory_ = std::make_shared<TRecordingFactory>();
  std::shared_ptr<TKWApplication> host_;
  std::shared_ptr<THostContext> context_ = std::make_shared<THostContext>();
  std::shared_ptr<TIncludeProjectAction> action_;
};

TEST_F(IncludeProject, SharingRunsTheStartListWithItsDependencyAndCallAndHandsVariablesBack) {
  EXPECT_TRUE(Run()) << ::testing::PrintToString(context_->Messages());
  EXPECT_EQ(Host("V"), "2");
  // Each list appends its mark to the Trace it finds, so the text records the order. The
  // dependency Dep runs first, then Default calls Called, and Default adds its own mark last.
  EXPECT_EQ(Host("Trace"), "[dep][called][default]");
  EXPECT_TRUE(Logged("Success: Included project successfully run"));
  EXPECT_TRUE(fs::exists(dir_ / "child.tqpInf"));
  EXPECT_FALSE(AnyIncludedAlive());
}

TEST_F(IncludeProject, NotSharingReturnsOnlyOutVariablesAndRoutesParametersByTheNamedList) {
  action_->ShareHostVariableNameSpace = false;
  action_->RunActionList = "Named";
  // The value is expanded on the host's side: V is 1 there, so P starts as "1-p". Named appends
  // "-x", and the result "1-p-x" comes back into R.
  action_->GetParams()->Add("P", "%V%-p", "R");  // a parameter of Named
  // Named has no parameter V, so 7 goes to the included project's variable, becomes "7+" in the
  // run and comes back into RV.
  action_->GetParams()->Add("V", "7", "RV");     // a variable of the included project
  EXPECT_TRUE(Run()) << ::testing::PrintToString(context_->Messages());
  EXPECT_EQ(Host("R"), "1-p-x");
  EXPECT_EQ(Host("RV"), "7+");
  // The included run changed its own V, and without sharing the host's V must stay as it was.
  EXPECT_EQ(Host("V"), "1");
  EXPECT_TRUE(Logged("Success: Out variable [R] was set to [1-p-x]."));
}

TEST_F(IncludeProject, AnOutVariableOfANameDefinedNowhereIsSetEmpty) {
  action_->ShareHostVariableNameSpace = false;
  action_->GetParams()->Add("Ghost", "x", "R");
  // Starting from a value that is not empty shows that R is really overwritten, not just left
  // unset.
  host_->GetVariableNameSpace()->SetVariableValue("R", TVariant("before"));
  EXPECT_TRUE(Run()) << ::testing::PrintToString(context_->Messages());
  EXPECT_TRUE(Logged("Warning: Warning -  Variable : [Ghost] does not exist in the included project"));
  // The log shows a placeholder for the missing value, while the host's variable itself becomes
  // empty.
  EXPECT_TRUE(Logged("Success: Out variable [R] was set to [_UnableToConvert_]."));
  EXPECT_EQ(Host("R"), "");
}

TEST_F(IncludeProject, AnUndefinedVariableFailsWithFailIfUndefinedVarsAndLeavesNoInstanceOpen) {
  action_->FailIfUndefinedVars = true;
  action_->GetParams()->Add("Nope", "1", "");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Error: Error - Variable : [Nope] does not exist in the included project"));
  // None of the included lists left a mark, so the failure came before the run.
  EXPECT_EQ(Host("Trace"), "");
  // Shows that an instance was indeed made, which gives meaning to the check that none is alive.
  EXPECT_EQ(factory_->made.size(), 1u);
  EXPECT_FALSE(AnyIncludedAlive());
}

TEST_F(IncludeProject, AHostNeverSavedCanInclude) {
  auto unsaved = NewInstance(false);
  // A new project has no file, so the check for self-inclusion must cope with a host that has no
  // path to compare.
  unsaved->NewProject();
  // This host does not come from kMain, so V is defined by hand to receive the 2 that sharing
  // hands back.
  unsaved->GetVariableNameSpace()->AddVariable("V", "", btString, "", "1", false, false, false, "", "");
  context_->host = unsaved;
  auto root = dynamic_cast<TKWAction*>(unsaved->GetProject()->GetActionLists()->GetListByIndex(0)->GetRootAction().get());
  // The fixture's action hangs under host_, so this host needs one of its own and repeats the
  // steps of Run.
  auto action = std::make_shared<TIncludeProjectAction>();
  root->AddChildAction(action);
  action->InternalSetParent(root->Self());
  action->ProjectFile = Path("child.tqp5");
  action->StartAction(context_);
  const bool result = action->DoExecute();
  action->EndAction(result);
  EXPECT_TRUE(result) << ::testing::PrintToString(context_->Messages());
  EXPECT_EQ(unsaved->GetVariableNameSpace()->GetVariableValue("V").ToString(), "2");
}

TEST_F(IncludeProject, AMissingNamedListFails) {
  action_->RunActionList = "Nowhere";
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Error: Action List [Nowhere] not found in project"));
  // The name is looked up in the loaded project, so this failure has an instance to release.
  EXPECT_FALSE(AnyIncludedAlive());
}

TEST_F(IncludeProject, AFailingIncludedRunFailsTheActionWithItsErrors) {
  Write("failing.tqp5", R"(project
begin
  target
  begin
    name = Default
    targetid = {E1000000-0000-4000-8000-000000000001}
    rootaction
    begin
      action.raise
      begin
        exceptionmessage = "planned failure"
        id = {E1000000-0000-4000-8000-000000000002}
      end
    end
  end
end
)");
  action_->ProjectFile = Path("failing.tqp5");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Error: Included project reported a failure"));
  // The log line above is a general one; the included project's own message must be carried into
  // the action's errors. Only part of the text is matched, leaving open what surrounds it.
  EXPECT_NE(action_->GetErrors().find("planned failure"), std::string::npos) << action_->GetErrors();
  EXPECT_FALSE(AnyIncludedAlive());
}

TEST_F(IncludeProject, TheDesignTimeEditorsGoToTheHost) {
  // SetUp has already started the application once, and the editors are registered during
  // start-up, so a second start is needed with the registrar in place.
  Fresh();
  Texts seen;
  TActionServiceHost host;
  host.PropertyEditorRegistrar = [&](const std::string& type, const TKWActionClass& cls, const std::string& property,
                                     const std::string& editor) {
    seen.push_back(type + "|" + cls.ClassName() + "|" + property + "|" + editor);
  };
  SetActionServiceHost(std::move(host));
  StartWithFakeArchives();
  // The registrar holds a reference to the local list seen, so it must be gone before this test
  // returns.
  SetActionServiceHost({});
  EXPECT_NE(std::find(seen.begin(), seen.end(), "string|TIncludeProjectAction|ProjectFile|TKWFileNameEdit"),
            seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "string|TRunActionListAction|ActionListID|TActionListPropertyEditor"),
            seen.end());
}

class IncludeTheHost : public IncludeProject, public ::testing::WithParamInterface<std::string> {};

TEST_P(IncludeTheHost, IsRefusedAndLoadsNothing) {
  // The folder has to exist, or "sub/../main.tqp5" would not resolve on disk.
  fs::create_directories(dir_ / "sub");
  fs::create_symlink(dir_ / "main.tqp5", dir_ / "link.tqp5");
  const fs::path former = fs::current_path();
  fs::current_path(dir_);
  // The "./" spelling stays relative and depends on the working directory set above; the others
  // become full paths.
  action_->ProjectFile = GetParam() == "./main.tqp5" ? GetParam() : Path(GetParam());
  const bool result = Run();
  // The working directory belongs to the whole process and points into a folder that TearDown
  // deletes, so it is put back right after the run.
  fs::current_path(former);
  EXPECT_FALSE(result);
  EXPECT_EQ(context_->Messages(),
            (Texts{"Error: Recursion detected, a project cannot include itself. Use Run Action List to run a "
                   "different target."}));
  // The refusal comes before an instance is even made, for each of the four spellings.
  EXPECT_TRUE(factory_->made.empty());
}

INSTANTIATE_TEST_SUITE_P(Spellings, IncludeTheHost,
                         ::testing::Values("main.tqp5", "./main.tqp5", "sub/../main.tqp5", "link.tqp5"));

// A includes the host, which includes A again: refused at once, not a hundred levels down.
TEST_F(IncludeProject, AProjectThatIncludesTheHostIsRefusedWhenItIncludesAgain) {
  auto top = NewInstance(false);
  ASSERT_TRUE(top->LoadProject(Path("child.tqp5"), TProjectLogMode::DontLoad, nullptr, false, nullptr));
  // top has loaded the file that the action is about to include. Making it the host's parent
  // builds the chain child, main, child, so comparing with the host alone would miss the repeat.
  host_->SetParentApplication(top, false);
  const std::size_t made = factory_->made.size();
  const bool result = Run();
  // host_ outlives the local top, so the link is cleared before top goes away.
  host_->SetParentApplication(nullptr, false);
  EXPECT_FALSE(result);
  EXPECT_EQ(context_->Messages(),
            (Texts{"Error: Recursion detected, a project cannot include itself. Use Run Action List to run a "
                   "different target."}));
  EXPECT_EQ(factory_->made.size(), made);
}

TEST(IncludeProjectParameters, OlderLinesSetAValueThatALaterLineReplaces) {
  TIncludeProjectAction action;
  action.Parameters.Add("a=1");
  action.Parameters.Add("2");
  action.Parameters.Add("b=x=y");
  // Loaded turns the old lines into parameters and empties the list. "2" has no equals sign and
  // replaces the value of the parameter before it, so a ends as 2. "b=x=y" is split at the first
  // equals sign only.
  action.Loaded();
  ASSERT_EQ(action.GetParams()->Count(), 2);
  EXPECT_EQ(action.GetParams()->GetParamByIndex(0)->GetName(), "a");
  EXPECT_EQ(action.GetParams()->GetParamByIndex(0)->GetValue(), "2");
  EXPECT_EQ(action.GetParams()->GetParamByIndex(1)->GetValue(), "x=y");
  EXPECT_EQ(action.Parameters.Count(), 0);
}

TEST(IncludeProjectParameters, RenamingFollowsNamesReferencesAndOutVariables) {
  TIncludeProjectAction action;
  // References in both forms are found whatever their case, while %older% stays because the whole
  // name must match. The out variable is a bare name without marks and is renamed as well.
  action.GetParams()->Add("Old", "%old%/$(OLD)/%older%", "old");
  TStringList lines;
  lines.Add("old=New");
  IActionRenameVariableReferences& rename = action;
  rename.RenameVariableReference(lines);
  auto parameter = action.GetParams()->GetParamByIndex(0);
  EXPECT_EQ(parameter->GetName(), "New");
  EXPECT_EQ(parameter->GetValue(), "%New%/$(New)/%older%");
  EXPECT_EQ(parameter->GetOutVariableName(), "New");
}

TEST(IncludeProjectParameters, SearchAndReplaceReachTheValues) {
  TIncludeProjectAction action;
  action.GetParams()->Add("a", "old", "");
  action.GetParams()->Add("b", "OLD", "");
  std::vector<std::string> found;
  action.DoInternalSearch([](const std::string& text) { return text == "old"; },
                          [&](const std::string& path, const std::string& value) { found.push_back(path + "=" + value); });
  EXPECT_EQ(found, (Texts{"Parameter.Value=old"}));
  // With false the match minds case, so "OLD" in the second parameter is left alone.
  action.DoInternalReplace("Parameter.Value", "old", "new", false);
  EXPECT_EQ(action.GetParams()->GetParamByIndex(0)->GetValue(), "new");
  EXPECT_EQ(action.GetParams()->GetParamByIndex(1)->GetValue(), "OLD");
}

TEST(IncludeProjectParameters, OlderValueLinesCountWhileTheValueIsEmpty) {
  TProjectParameter parameter;
  parameter.ValueLines.Add("one");
  parameter.ValueLines.Add("two");
  // The lines are joined by a line break with none at the end. Once a value is set it wins,
  // although the lines are still there.
  EXPECT_EQ(parameter.GetValue(), "one\ntwo");
  parameter.SetValue("set");
  EXPECT_EQ(parameter.GetValue(), "set");
}

}  // namespace
}  // namespace quillon
