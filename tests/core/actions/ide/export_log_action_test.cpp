/*
 * Runs the export-log action against a recording application instance and checks the export call
 * it makes, the messages it logs and the result it returns. A test builds an action through the
 * fixture, and RunExport starts, executes and ends it in a new context that hands out the
 * recorder. Context and recorder append to one transcript, which makes the order of the export-log
 * message and the export comparable, while the recorder also keeps the arguments of each call. A
 * project double supplies the action lists and the action that an ID can lead to. The source of
 * the log defaults lives outside the fixture, so it is cleared after each test.
 */
#include "core/actions/ide/export_log_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/actions/ide/export_log_defaults.h"
#include "core/actions/variables/variable_action_fixture.h"
#include "core/contracts/target_interface.h"
#include "core/logging/log_interfaces.h"
#include "core/project/target_collection.h"
#include "core/stepping/fake_application_instance.h"

namespace quillon {
namespace {

// One export call as the instance received it.
struct ExportCall {
  std::string kind;  // "current", "target" or "action"
  std::string id;    // the target or action ID handed over
  std::string file;
  TExportFormat format = efXML;
  TKWLogExportOptions options;
  std::string templateFile;
  std::string sourceID;
  // Only the current-log export receives a wait flag; for the other two kinds this stays false.
  bool wait = false;
  // Only the action export receives this flag; the current and target exports record false.
  bool recursive = false;
  // Tells whether an expander came along at all; the pointer itself is not kept.
  bool expanderGiven = false;
  // Kept as a copy, so a test can call it from the failure hook while the export is still under
  // way.
  std::function<bool()> stopRequested;
};

// Records every export in the transcript it shares with the run context, so a test sees the
// export-log message come first; answers with `result` or throws `failure`.
class RecordingInstance : public testing::FakeApplicationInstance {
 public:
  // Keeps a reference, so the vector must outlive the recorder. The fixture declares transcript_
  // before instance_ for this reason.
  explicit RecordingInstance(std::vector<std::string>& transcript) : transcript_(transcript) {}

  bool ExportCurrentLog(const std::shared_ptr<IStringExpand>& expander, const std::string& file, TExportFormat format,
                        TLogExportHTMLStyle, TLogExportHtmlTheme, TKWLogExportOptions options, const TStringList&,
                        const std::string& templateFile, const std::string& sourceID, bool wait,
                        const std::function<bool()>& stopRequested) override {
    // The braces fill ExportCall by position, so their order must match the declaration of its
    // fields. The literal false after wait is the recursive flag, which this export does not have.
    return Record(
        {"current", "", file, format, options, templateFile, sourceID, wait, false, expander != nullptr, stopRequested});
  }
  bool ExportTargetLog(const std::shared_ptr<IStringExpand>& expander, const std::string& targetID,
                       const std::string& file, TExportFormat format, TLogExportHTMLStyle, TLogExportHtmlTheme,
                       TKWLogExportOptions options, const TStringList&, const std::string& templateFile,
                       const std::string& sourceID, const std::function<bool()>& stopRequested) override {
    // The first false is wait and the second recursive, as a target export is given neither.
    return Record({"target", targetID, file, format, options, templateFile, sourceID, false, false,
                   expander != nullptr, stopRequested});
  }
  bool ExportActionLog(const std::shared_ptr<IStringExpand>& expander, const std::string& actionID, bool recursive,
                       const std::string& file, TExportFormat format, TLogExportHTMLStyle, TLogExportHtmlTheme,
                       TKWLogExportOptions options, const TStringList&, const std::string& templateFile,
                       const std::string& sourceID, const std::function<bool()>& stopRequested) override {
    return Record({"action", actionID, file, format, options, templateFile, sourceID, false, recursive,
                   expander != nullptr, stopRequested});
  }
  std::shared_ptr<IKWApplicationInstance> GetParent() override { return Parent; }

  std::vector<ExportCall> calls;
  bool result = true;
  // Left empty, no failure is simulated. A hook that returns normally changes nothing either: the
  // call then still answers with result.
  std::function<void()> failure;
  // Null unless a test sets it, so the instance has no parent by default.
  std::shared_ptr<IKWApplicationInstance> Parent;

 private:
  // Stores the call before it runs the failure hook. The hook can therefore read calls.back(), and
  // an export that throws is still found in calls and in the transcript.
  bool Record(ExportCall call) {
    transcript_.push_back("Export " + call.kind);
    calls.push_back(std::move(call));
    if (failure) failure();
    return result;
  }
  std::vector<std::string>& transcript_;
};

class ExportContext : public TFakeActionContext {
 public:
  explicit ExportContext(std::vector<std::string>& transcript) : transcript_(transcript) {}
  // May hand out null: the test without an instance resets the fixture's pointer before the run.
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return instance; }
  void SendExportLogMessage() override {
    // Noted in the shared transcript first, then passed to the base class so that its own handling
    // of the message still takes place.
    transcript_.push_back("ExportLogMessage");
    TFakeActionContext::SendExportLogMessage();
  }
  std::shared_ptr<IKWApplicationInstance> instance;

 private:
  std::vector<std::string>& transcript_;
};

class ExportProject : public TVariableActionProject {
 public:
  std::shared_ptr<ITargetCollection> GetActionLists() override { return lists; }
  // Knows a single ID, and even that one gives null until a test sets found. Any other ID is
  // therefore an action that does not exist, which the test of unknown IDs relies on.
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& id) override {
    return id == "{ORIGINAL}" ? found : nullptr;
  }
  std::shared_ptr<TTargetCollection> lists = std::make_shared<TTargetCollection>();
  std::shared_ptr<IKWAction> found;
};

class ExportLogTest : public VariableActionTest {
 protected:
  // Puts the export project in place of the base fixture's project and gives the instance the same
  // object. Lists that a test adds through exportProject_ are then the ones the instance's project
  // offers.
  void SetUp() override {
    project_ = exportProject_;
    variables_ = std::make_shared<TVariableNamespace>();
    project_->SetVariables(variables_);
    instance_->Project = exportProject_;
  }
  // A source left in place would change the initial settings of the actions that later tests
  // create.
  void TearDown() override { SetExportLogDefaultsSource(nullptr); }

  std::shared_ptr<TExportLogAction> Action(const std::string& file = "out.xml") {
    auto action = Make<TExportLogAction>();
    action->OutputFile = file;
    return action;
  }
  // Each run gets a new context, reachable both as context_ and as exportContext_. The transcript
  // and the recorder's calls are not cleared, so a test with several runs has to look at
  // calls.back() or at a known index.
  bool RunExport(TKWAction& action) {
    context_ = exportContext_ = std::make_shared<ExportContext>(transcript_);
    exportContext_->instance = instance_;
    action.StartAction(context_);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }

  // Must stay ahead of instance_, whose initializer takes a reference to it; members are built in
  // the order of their declaration and destroyed in reverse.
  std::vector<std::string> transcript_;
  std::shared_ptr<ExportProject> exportProject_ = std::make_shared<ExportProject>();
  std::shared_ptr<RecordingInstance> instance_ = std::make_shared<RecordingInstance>(transcript_);
  std::shared_ptr<ExportContext> exportContext_;
};

// With DIR set to /tmp/logs, the name %DIR%/run.xml must arrive as /tmp/logs/run.xml. The call and
// the logged message both carry the expanded name.
TEST_F(ExportLogTest, AFullXMLExportAsksForTheWholeLogWithItsRootAndWaits) {
  Define("DIR", "/tmp/logs");
  auto action = Action("%DIR%/run.xml");
  action->ExportFormat = efXML;
  action->IncludeHiddenActions = true;
  ASSERT_TRUE(RunExport(*action));
  // The whole transcript is compared, so this fixes the order and also that each entry occurs
  // once.
  EXPECT_EQ(transcript_, (std::vector<std::string>{"ExportLogMessage", "Export current"}));
  ASSERT_EQ(instance_->calls.size(), 1u);
  const ExportCall& call = instance_->calls[0];
  EXPECT_EQ(call.file, "/tmp/logs/run.xml");
  EXPECT_TRUE(call.wait);
  EXPECT_TRUE(call.expanderGiven);
  // The action names itself as the source of the export.
  EXPECT_EQ(call.sourceID, action->GetObjectID());
  EXPECT_TRUE(call.options.Contains(eoIncludeXMLRoot));
  EXPECT_TRUE(call.options.Contains(eoIncludeHiddedActions));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Information: Exporting log to file: /tmp/logs/run.xml",
                                                  "Success: Success"}));
}

// For HTML the request to drop the header is not honoured: the run resets NoHeaderForFragment on
// the action itself and still asks for the XML root. The next test shows the XML case, where the
// flag survives and the root is left out.
TEST_F(ExportLogTest, AnHTMLFragmentKeepsItsRootAndClearsNoHeader) {
  auto list = exportProject_->lists->AddNewActionList("Build");
  auto action = Action("out.html");
  action->ExportFormat = efHTML;
  action->NoHeaderForFragment = true;
  action->ExportFragment = expActionList;
  action->ActionListID = list->GetTargetID();
  action->TemplateFile = "mine.xsl";
  ASSERT_TRUE(RunExport(*action));
  ASSERT_EQ(instance_->calls.size(), 1u);
  EXPECT_EQ(instance_->calls[0].kind, "target");
  // The action is configured with the list's target ID, but the instance is given the list's
  // GetID(), so the list has to be looked up in between.
  EXPECT_EQ(instance_->calls[0].id, list->GetID());
  EXPECT_EQ(instance_->calls[0].templateFile, "mine.xsl");
  EXPECT_TRUE(instance_->calls[0].options.Contains(eoIncludeXMLRoot));
  EXPECT_FALSE(action->NoHeaderForFragment);
  // The template is reported in the second message of the run.
  EXPECT_EQ(Messages()[1], "Information: Using alternative template file: mine.xsl");
  EXPECT_EQ(action->GetReferencedActionListID(), list->GetTargetID());
}

// An ID that the project cannot find goes to the instance as it was written. Once the project
// finds an action for the ID, that action's own object ID is sent in its place.
TEST_F(ExportLogTest, AnUnknownActionIDPassesUnchangedAndAnXMLFragmentMayDropItsRoot) {
  auto action = Action();
  action->ExportFormat = efXML;
  action->NoHeaderForFragment = true;
  action->ExportFragment = expAction;
  action->FragmentActionID = "{NOT-THERE}";
  action->RecursiveActions = false;
  ASSERT_TRUE(RunExport(*action));
  ASSERT_EQ(instance_->calls.size(), 1u);
  EXPECT_EQ(instance_->calls[0].kind, "action");
  EXPECT_EQ(instance_->calls[0].id, "{NOT-THERE}");
  EXPECT_FALSE(instance_->calls[0].recursive);
  EXPECT_FALSE(instance_->calls[0].options.Contains(eoIncludeXMLRoot));
  EXPECT_TRUE(action->NoHeaderForFragment);
  // A fragment made from an action refers to no action list, so the reference is empty.
  EXPECT_EQ(action->GetReferencedActionListID(), "");

  auto known = Action();
  exportProject_->found = known;
  action->FragmentActionID = "{ORIGINAL}";
  ASSERT_TRUE(RunExport(*action));
  // Index 1, because the recorder still holds the call of the first run at index 0.
  EXPECT_EQ(instance_->calls[1].id, known->GetObjectID());
}

// One action runs four times while the surroundings change, and each step keeps what the earlier
// ones set up. The choice goes from a failure without a "Default" list, to that list, to the
// calling list of the parent, and at last to the whole current log.
TEST_F(ExportLogTest, AnIncludedProjectExportsItsDefaultListOrTheCallingOne) {
  exportProject_->SetIsIncluded(true);
  auto action = Action();
  EXPECT_FALSE(RunExport(*action));
  // The missing list is noticed before the instance is asked for anything.
  EXPECT_TRUE(instance_->calls.empty());
  EXPECT_EQ(Messages().back(), "Error: Failed");
  EXPECT_EQ(Messages()[1], "Error: The included project has no action list named \"Default\" to export the log of");

  auto main = exportProject_->lists->AddNewActionList("Default");
  ASSERT_TRUE(RunExport(*action));
  EXPECT_EQ(instance_->calls.back().kind, "target");
  EXPECT_EQ(instance_->calls.back().id, main->GetID());

  auto parentProject = std::make_shared<ExportProject>();
  auto calling = parentProject->lists->AddNewActionList("Caller");
  auto parent = std::make_shared<testing::FakeApplicationInstance>();
  parent->Project = parentProject;
  instance_->Parent = parent;
  // The variable carries the target ID of the calling list. That list exists only in the parent's
  // project, so finding it proves that the lookup went to the parent instance.
  Define("TQCALLINGTARGETID", calling->GetTargetID());
  action->ExportFromParentTarget = true;
  ASSERT_TRUE(RunExport(*action));
  EXPECT_EQ(instance_->calls.back().id, calling->GetID());
  EXPECT_TRUE(instance_->calls.back().options.Contains(eoExportFromTarget));

  // ExportFromParentTarget is still set here, so this also shows that ExportFromRoot takes
  // precedence over it.
  action->ExportFromRoot = true;
  ASSERT_TRUE(RunExport(*action));
  EXPECT_EQ(instance_->calls.back().kind, "current");
}

// Covers an export that answers false, one that throws the export's own exception and one that
// throws something else. The first logs only the general failure; both exceptions add their text
// behind the same prefix.
TEST_F(ExportLogTest, ExportFailuresAreLoggedAndOthersRaisedAgain) {
  auto action = Action();
  instance_->result = false;
  EXPECT_FALSE(RunExport(*action));
  EXPECT_EQ(Messages().back(), "Error: Failed");

  // The hook runs before the result is returned, so the exception decides this outcome although
  // result is still false.
  instance_->failure = [] { throw ExportIOException("Cannot write out.xml"); };
  EXPECT_FALSE(RunExport(*action));
  EXPECT_EQ(Messages().back(), "Error: Error Exporting Log : Cannot write out.xml");

  instance_->failure = [] { throw std::runtime_error("boom"); };
  // The run is started by hand here, with the same context setup as in RunExport, to look at
  // DoExecute alone.
  context_ = exportContext_ = std::make_shared<ExportContext>(transcript_);
  exportContext_->instance = instance_;
  action->StartAction(context_);
  EXPECT_FALSE(action->DoExecute());  // the action model reports the raised failure
  EXPECT_NE(std::find(Messages().begin(), Messages().end(), "Error: Error Exporting Log : boom"), Messages().end());
}

// The export asks the action's stop: once the run is stopped it ends, and the action fails
// without raising.
TEST_F(ExportLogTest, TheExportEndsWithTheActionsStop) {
  auto action = Action();
  // Both flags start with the opposite of the expected value, so a hook that never ran could not
  // pass the checks.
  bool askedBefore = true;
  bool askedAfter = false;
  instance_->failure = [&] {
    const std::function<bool()>& stop = instance_->calls.back().stopRequested;
    // Checked before use, because calling an empty std::function throws std::bad_function_call.
    ASSERT_TRUE(stop);
    askedBefore = stop();
    // The stop is signalled in the middle of the export, so the same callback must change its
    // answer from false to true between two calls.
    action->StopSignalled();
    askedAfter = stop();
    throw EExportStopped("The export was stopped");
  };
  EXPECT_FALSE(RunExport(*action));
  EXPECT_FALSE(askedBefore);
  EXPECT_TRUE(askedAfter);
  EXPECT_EQ(Messages().back(), "Error: Error Exporting Log : The export was stopped");
}

// The transcript stays empty in both cases, so not even the export-log message goes out when the
// run cannot reach an export.
TEST_F(ExportLogTest, NothingIsSentWithoutAnOutputFileOrAnInstance) {
  auto action = Action("");
  EXPECT_FALSE(RunExport(*action));
  EXPECT_TRUE(transcript_.empty());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Output File is empty"});

  instance_.reset();
  auto other = Action();
  EXPECT_FALSE(RunExport(*other));
  EXPECT_TRUE(transcript_.empty());
}

// Loading derives the HTML style from the template name. The standard template is cleared and
// gives Flat, even over a stored Tree; another template name is kept and gives Custom.
TEST_F(ExportLogTest, LoadingTurnsTheStandardTemplateIntoTheFlatStyle) {
  auto action = Action();
  action->HTMLStyle = TLogExportHTMLStyle::Tree;
  action->TemplateFile = "ConvertLogToHTML.xsl";
  action->Loaded();
  EXPECT_EQ(action->TemplateFile, "");
  EXPECT_EQ(action->HTMLStyle, TLogExportHTMLStyle::Flat);
  action->TemplateFile = "Other.xsl";
  action->Loaded();
  EXPECT_EQ(action->TemplateFile, "Other.xsl");
  EXPECT_EQ(action->HTMLStyle, TLogExportHTMLStyle::Custom);
}

TEST_F(ExportLogTest, NewActionsTakeTheLogSettingsAndDescribeThemselves) {
  // The source has to be set before the action is made, since the settings are taken over at
  // creation. Returning true makes them count.
  SetExportLogDefaultsSource([](TExportLogDefaults& d) {
    d.ExportFormat = efText;
    d.IncludeOutput = false;
    d.ErrorActionsOnly = true;
    d.IncludeSearch = false;
    d.HTMLTheme = TLogExportHtmlTheme::Light;
    return true;
  });
  auto action = Action("log.txt");
  EXPECT_EQ(action->ExportFormat, efText);
  EXPECT_EQ(action->HTMLTheme, TLogExportHtmlTheme::Light);
  const TKWLogExportOptions options = action->GetExportOptions();
  EXPECT_TRUE(options.Contains(eoErrorActionsOnly));
  EXPECT_FALSE(options.Contains(eoIncludeActionOutput));
  EXPECT_FALSE(options.Contains(eoIncludeSearch));
  // The source did not touch this option, so it shows that settings left alone keep their initial
  // value.
  EXPECT_TRUE(options.Contains(eoIncludeLineNumbers));
  // The text format asks for no XML root, unlike the full XML export tested above.
  EXPECT_FALSE(options.Contains(eoIncludeXMLRoot));
  EXPECT_EQ(action->GetFormattedDescription(), "Export log as Text to file: log.txt");

  // A source that returns false is ignored, and the format falls back to HTML.
  SetExportLogDefaultsSource([](TExportLogDefaults&) { return false; });
  EXPECT_EQ(Action()->ExportFormat, efHTML);
}

TEST_F(ExportLogTest, TheInspectorShowsItsCaptionsUnderTheirOwnSection) {
  TStringList aliases;
  Action()->GetPropertyAlias(aliases);
  // Searched by name, so the check does not depend on what stands before the section. The captions
  // follow it as Property=Caption entries, and the last one must also end the whole list.
  const int section = aliases.IndexOf("[Export Log]");
  ASSERT_GE(section, 0);
  EXPECT_EQ(aliases[section + 1], "OutputFile=Output File");
  EXPECT_EQ(aliases[aliases.Count() - 1], "NoHeaderForFragment=No header for fragments");
}

}  // namespace
}  // namespace quillon
