/*
 * Runs COM-object actions from package to result: a test registers small in-process objects under
 * made-up ProgIDs, loads a package whose base type picks the interface the object has to answer,
 * runs the action and compares what came out. The registry creates the objects, so a test holds no
 * pointer to them; it steers them through static fields set before the run and reads their calls
 * back from one shared recorder. The fixture resets those statics and the recorder before a test,
 * because both outlive it. Calls can arrive from other threads, so the recorder has its own lock.
 */
#include "core/actions/custom/com_based_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/custom/user_action_fixture.h"
#include "core/actions/recording_validation_errors.h"
#include "core/actions/test_exec_action.h"
#include "core/contracts/custom_action_contract.h"
#include "core/variables/step_secret_scope.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;
using TExecuteContext = std::shared_ptr<ICustomActionExecuteContext>;
using TValidateContext = std::shared_ptr<ICustomActionValidateContext>;

// The same ID goes into the package's type and into NewAction, so the two have to stay equal for
// the action to be found.
constexpr const char* kComID = "{A2000000-0000-4000-8000-000000000001}";

// What the test objects saw, shared by every object of a test.
struct TSeen {
  // Guards calls: a test thread can record a terminate, or poll, while the action's thread is
  // recording too. SetUp also takes it directly to clear the list.
  std::mutex lock;
  V calls;
  void Add(const std::string& call) {
    std::lock_guard guard(lock);
    calls.push_back(call);
  }
  // Hands out a copy made under the lock, so the caller can compare it or loop on it while another
  // thread goes on adding.
  V Calls() {
    std::lock_guard guard(lock);
    return calls;
  }
};

// Made on first use and kept for the whole process, so calls from one test would show up in the
// next if SetUp did not clear them.
TSeen& Seen() {
  static TSeen seen;
  return seen;
}

// Answers the plain action interface with a fixed result, or holds its run open until Terminate
// arrives from another thread.
class TStandardObject final : public ICustomAction {
 public:
  static inline bool Answer = true;
  static inline bool Block = false;
  bool Validate(const TValidateContext&) override { return Answer; }
  bool Execute(const TExecuteContext& context) override {
    context->Info().PrivateSendLogMessage("standard object runs", 0);
    // lock_ is held while "blocking" is recorded and is let go only inside the wait. A Terminate
    // that follows the record therefore sets the flag during the wait, and the predicate catches a
    // flag set even earlier.
    if (Block) {
      std::unique_lock guard(lock_);
      Seen().Add("blocking");
      // The limit keeps a lost Terminate from hanging the test: after 20 seconds terminated_ is
      // still false, the run answers true, and the test that expects false fails.
      released_.wait_for(guard, std::chrono::seconds(20), [&] { return terminated_; });
      return !terminated_;
    }
    return Answer;
  }
  bool GetCanTerminate() override { return true; }
  void Terminate(const TExecuteContext&) override {
    // Recorded before the flag is set, so the call is already in the list when the blocked run
    // wakes and returns.
    Seen().Add("terminate");
    std::lock_guard guard(lock_);
    terminated_ = true;
    released_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable released_;
  bool terminated_ = false;
};

// Runs /bin/sh -c with the script the test sets; records every call.
class TProgramObject final : public ICustomExecuteAction {
 public:
  static inline std::string Executable = "/bin/sh";
  static inline std::string Shell;
  static inline bool Live = false;
  // Each output call also says whether it runs in the action's step (where a secret it reads
  // marks what it stores).
  static inline bool TellStep = false;
  std::string GetExecutable(const TExecuteContext&) override { return Executable; }
  bool GetCommandLine(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>& builder) override {
    // With no script set the executable runs without arguments, which is what a test needs that
    // puts its own script file in Executable.
    if (!Shell.empty()) {
      builder->AddArgument("", "-c", TQuoted::qtNone);
      // Quoted so that a script with spaces and semicolons, such as "echo one; echo two", stays
      // the single argument that sh takes after -c.
      builder->AddArgument("", Shell, TQuoted::qtDouble);
    }
    return true;
  }
  bool BeforeExecute(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>&, bool&, bool&,
                     bool& liveCapture, bool&, bool&) override {
    // Set only when asked for; otherwise the caller's own value stays in place, and the test of
    // the default behaviour depends on that.
    if (Live) liveCapture = true;
    return true;
  }
  bool Validate(const TValidateContext&) override { return true; }
  // The answer decides which call follows: exit code 0 records "interpret 0" and leads to
  // OnSuccess, any other code leads to OnFailure.
  bool InterpretResult(const TExecuteContext&, int32_t exitCode) override {
    Seen().Add("interpret " + std::to_string(exitCode));
    return exitCode == 0;
  }
  bool OnSuccess(const TExecuteContext&, int32_t) override {
    Seen().Add("success");
    return true;
  }
  bool OnFailure(const TExecuteContext&, int32_t) override {
    Seen().Add("failure");
    return false;
  }
  void OnStdOut(const TExecuteContext&, const std::string& text) override {
    // With TellStep off the record is just "out[one]". With it on, a current secret scope on the
    // calling thread gives "out[one] in step" and none gives "out[one] outside".
    Seen().Add("out[" + text + "]" + (!TellStep ? "" : TStepSecretScope::Current() ? " in step" : " outside"));
  }
  void OnStdErr(const TExecuteContext&, const std::string& text) override { Seen().Add("err[" + text + "]"); }
  std::string GetStartDir(const TExecuteContext&) override { return {}; }
};

// Fills the list once with three items and then picks from it by iteration number, so the engine
// does the counting and the object keeps no position of its own.
class TIteratorObject final : public ICustomIteratorAction {
 public:
  bool Validate(const TValidateContext&) override { return true; }
  bool InitialiseIterator(const TExecuteContext&, const std::shared_ptr<IStringsObject>& items) override {
    for (const char* item : {"x", "y", "z"}) items->Add(item);
    return true;
  }
  std::string GetCurrentValue(const TExecuteContext&, const std::shared_ptr<IStringsObject>& items,
                              int32_t iteration) override {
    // Iterations count from 1 and the list from 0: iteration 1 reads index 0, "x", and iteration 3
    // reads index 2, "z".
    return items->Get(iteration - 1);
  }
  bool IsVariableCompulsory(const TExecuteContext&) override { return true; }
};

// Answers none of the interfaces.
class TPlainObject final : public IInterface {};

// Registers the test classes and the COM action kind around a test and puts the process-wide
// settings back afterwards. The base fixture is set up first and torn down last, since the steps
// between use what it provides.
class ComBasedActionTest : public UserActionTest {
 protected:
  void SetUp() override {
    UserActionTest::SetUp();
    RegisterComBasedAction();
    {
      std::lock_guard guard(Seen().lock);
      Seen().calls.clear();
    }
    // These are statics of the object classes, so a value left by an earlier test would otherwise
    // steer this one.
    TStandardObject::Answer = true;
    TStandardObject::Block = false;
    TProgramObject::Executable = "/bin/sh";
    TProgramObject::Shell.clear();
    TProgramObject::Live = false;
    TProgramObject::TellStep = false;
    // Factories are registered, not objects: a new object is made per creation, so terminated_
    // starts out false again.
    TScriptEngineRegistry::Register("QuillonTest.Standard", [] { return std::make_shared<TStandardObject>(); });
    TScriptEngineRegistry::Register("QuillonTest.Program", [] { return std::make_shared<TProgramObject>(); });
    TScriptEngineRegistry::Register("QuillonTest.Iterator", [] { return std::make_shared<TIteratorObject>(); });
    TScriptEngineRegistry::Register("QuillonTest.Plain", [] { return std::make_shared<TPlainObject>(); });
    // The iterator test names this variable in its Variable property and reads the items back from
    // it.
    testing_support::AddVar(*variables_, "Item", TVariant(std::string()));
  }
  void TearDown() override {
    for (const char* name : {"QuillonTest.Standard", "QuillonTest.Program", "QuillonTest.Iterator", "QuillonTest.Plain"}) {
      TScriptEngineRegistry::Unregister(name);
    }
    // The timeout test points this hook at its own process factory, and left in place it would
    // reach later tests.
    TTestComAction::Processes = nullptr;
    SetUserActionImplClass(atComObject, {});
    UserActionTest::TearDown();
  }
  // Loads a package with a single COM type and returns a new action of it. The base chooses the
  // interface that is asked for, the ProgID travels in the type's extra attributes, and an empty
  // one is written as progid="".
  std::shared_ptr<TTestComAction> Com(const std::string& base, const std::string& progID,
                                      const std::string& properties = "") {
    TTypeSpec spec{.Name = "Com", .ID = kComID, .Base = base, .Properties = properties, .Type = "ComObject",
                   .Extra = "progid=\"" + progID + "\""};
    LoadPackage({spec});
    return NewAction<TTestComAction>(kComID);
  }
};

TEST_F(ComBasedActionTest, WithoutAProgIDTheRunAndTheValidationSaySo) {
  auto action = Com("Standard Action", "");
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: ProgID not set in Action definition!"));
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  // The run reports through the log with an "Error: " prefix, validation through the collector as
  // caption, equals sign and message; the message itself is the same.
  EXPECT_EQ(errors->Lines, (V{"Error=ProgID not set in Action definition!"}));
}

struct MissingCase {
  const char* name;
  const char* base;
  const char* message;
};

// Runs one test body per base type, always with the object that answers none of the interfaces.
class ComMissingInterface : public ComBasedActionTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ComMissingInterface, AnObjectWithoutTheBasesInterfaceFailsNamingIt) {
  auto action = Com(GetParam().base, "QuillonTest.Plain");
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, std::string("Error: ") + GetParam().message));
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (V{std::string("Error=") + GetParam().message}));
}

INSTANTIATE_TEST_SUITE_P(
    Bases, ComMissingInterface,
    ::testing::Values(MissingCase{"standard", "Standard Action", "Action does not implement IKWCustomAction interface!"},
                      MissingCase{"program", "Execute Program Action",
                                  "Action does not implement IKWCustomExecuteAction interface!"},
                      MissingCase{"iterator", "Iterator Action",
                                  "Action does not implement IKWCustomIteratorAction interface!"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(ComBasedActionTest, AnUnregisteredProgIDIsNamed) {
  auto action = Com("Standard Action", "No.Such.Class");
  EXPECT_FALSE(action->DoExecute());
  bool named = false;
  for (const std::string& line : Messages(action)) {
    // Only the start of the line and the ProgID are compared; the text between them is left open.
    named = named || (line.rfind("Error: Error executing action : ", 0) == 0 && line.find("No.Such.Class") != std::string::npos);
  }
  EXPECT_TRUE(named) << Joined(Messages(action));
}

TEST_F(ComBasedActionTest, TheStandardObjectsAnswerIsTheResult) {
  for (bool answer : {true, false}) {
    // Set before the action runs, because the object reads it at the end of Execute. Both answers
    // are tried, so a fixed result could not pass.
    TStandardObject::Answer = answer;
    auto action = Com("Standard Action", "QuillonTest.Standard");
    EXPECT_EQ(action->DoExecute(), answer);
    EXPECT_TRUE(Logged(action, "Information: standard object runs"));
  }
}

TEST_F(ComBasedActionTest, ATerminateFromAnotherThreadReachesTheRunningObject) {
  TStandardObject::Block = true;
  auto action = Com("Standard Action", "QuillonTest.Standard");
  auto run = std::async(std::launch::async, [&] { return action->DoExecute(); });
  // Waits up to 200 times 10 ms, about two seconds, for the "blocking" record. Terminating sooner
  // could come before there is a running object to reach.
  for (int i = 0; i < 200 && Seen().Calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  action->TerminateAction();
  // get() also waits for the run to end, so the list compared next is complete.
  EXPECT_FALSE(run.get());
  EXPECT_EQ(Seen().Calls(), (V{"blocking", "terminate"}));
}

TEST_F(ComBasedActionTest, ByDefaultOnlyStandardOutputIsCollectedAndHandedOverOnce) {
  TProgramObject::Shell = "echo out; echo err >&2";
  auto action = Com("Execute Program Action", "QuillonTest.Program");
  EXPECT_TRUE(action->DoExecute());
  // "err" was written too but is missing from the list, and the collected text arrives as one
  // call, without its line end, before the exit code is judged.
  EXPECT_EQ(Seen().Calls(), (V{"out[out]", "interpret 0", "success"}));
}

TEST_F(ComBasedActionTest, LiveCaptureHandsEachLineOverAsItComes) {
  TProgramObject::Shell = "echo one; echo two";
  TProgramObject::Live = true;
  auto action = Com("Execute Program Action", "QuillonTest.Program");
  EXPECT_TRUE(action->DoExecute());
  // Two output calls, one for each line, both before the exit code is interpreted.
  EXPECT_EQ(Seen().Calls(), (V{"out[one]", "out[two]", "interpret 0", "success"}));
}

// The reader thread hands the lines over: they run in the action's step all the same, as the
// collected output does.
TEST_F(ComBasedActionTest, OutputHandedOverRunsInTheActionsStep) {
  TProgramObject::Shell = "echo one";
  TProgramObject::TellStep = true;
  for (const bool live : {true, false}) {
    TProgramObject::Live = live;
    {
      // SetUp clears the recorder once per test, so the second pass has to drop the first pass's
      // calls itself.
      std::lock_guard guard(Seen().lock);
      Seen().calls.clear();
    }
    auto action = Com("Execute Program Action", "QuillonTest.Program");
    EXPECT_TRUE(action->DoExecute());
    EXPECT_EQ(Seen().Calls(), (V{"out[one] in step", "interpret 0", "success"})) << (live ? "live" : "collected");
  }
}

TEST_F(ComBasedActionTest, AnEmptyStartFolderRunsTheProgramInItsOwnFolder) {
  TProgramObject::Executable = WriteScript(folder_, "where.sh", "pwd");
  auto action = Com("Execute Program Action", "QuillonTest.Program");
  EXPECT_TRUE(action->DoExecute());
  // The folder is resolved first because pwd can print the real path where the temporary folder is
  // reached through a symbolic link.
  const std::string expected = std::filesystem::canonical(folder_.Path()).string();
  EXPECT_EQ(Seen().Calls(), (V{"out[" + expected + "]", "interpret 0", "success"}));
}

TEST_F(ComBasedActionTest, ATimedOutProgramIsLoggedAndStillJudged) {
  // The process comes from this hook, so the script's "exit 0" does not decide the result. The
  // object is still asked to interpret, is given 1, and its OnFailure answer makes the run fail.
  TTestComAction::Processes = [] { return std::make_shared<TTimedOutProcess>(); };
  TProgramObject::Shell = "exit 0";
  auto action = Com("Execute Program Action", "QuillonTest.Program");
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Execution timed out."));
  EXPECT_TRUE(action->GetTimedOut());
  EXPECT_EQ(Seen().Calls(), (V{"interpret 1", "failure"}));
}

TEST_F(ComBasedActionTest, AnIteratorObjectsItemsSetTheVariableInTurn) {
  auto action = Com("Iterator Action", "QuillonTest.Iterator",
                    "<property name=\"Variable\" type=\"string\"><defaultvalue><![CDATA[Item]]></defaultvalue>"
                    "</property><property name=\"FailIfNoIterations\" type=\"boolean\"/>");
  V seen;
  // One action object is run three times, as a loop in a project would; a run moves it on by one
  // item, so the variable is read after each.
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_TRUE(action->DoExecute());
    seen.push_back(variables_->GetVariableValue("Item").ToString());
  }
  EXPECT_EQ(seen, (V{"x", "y", "z"}));
}

TEST_F(ComBasedActionTest, ADecisionTypeRunsNothingAndFails) {
  auto action = Com("Decision Action", "QuillonTest.Standard");
  // Answer is true here, so the false result comes from the action and not from the object.
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Seen().Calls().empty());
}

}  // namespace
}  // namespace quillon::testing
