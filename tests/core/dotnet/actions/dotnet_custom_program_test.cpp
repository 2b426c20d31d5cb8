/*
 * Runs execute-program actions whose managed object supplies the command line, the capture flags
 * and the verdict on the exit code. SetUp registers that object and its default script, and a test
 * may change the script or flags before it runs the action. Output and exit codes come back
 * through the object's callbacks into one shared call list, which the test empties and compares.
 * Two tests put a fake process in place of the real one to see how it is set up or to make reading
 * fail.
 */
#include "core/dotnet/actions/dotnet_custom_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/managed_kind_fixture.h"
#include "core/process/fake_process.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;
using TExecuteContext = std::shared_ptr<ICustomActionExecuteContext>;

// The mutex is needed because live capture delivers output from reader threads.
struct TCalls {
  std::mutex lock;
  V calls;
  void Add(const std::string& call) {
    std::lock_guard guard(lock);
    calls.push_back(call);
  }
  // Returns the list and empties it under one lock, so no call can fall between the two steps.
  V Take() {
    std::lock_guard guard(lock);
    return std::exchange(calls, {});
  }
};

// One list for the whole program, because the test never holds the managed object that writes to
// it.
TCalls& Calls() {
  static TCalls calls;
  return calls;
}

// Runs /bin/sh -c with the test's script and the flags the test chose; records every call.
class TManagedProgram final : public ICustomExecuteAction {
 public:
  static inline std::string Shell;
  static inline bool Live = false;
  static inline bool Wait = true;
  std::string GetExecutable(const TExecuteContext&) override { return "/bin/sh"; }
  bool GetCommandLine(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>& builder) override {
    builder->AddArgument("", "-c", TQuoted::qtNone);
    // Quoted so that sh receives the script as a single argument. Unquoted, -c would take just the
    // word "echo" as its script.
    builder->AddArgument("", Shell, TQuoted::qtDouble);
    return true;
  }
  bool BeforeExecute(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>&, bool&,
                     bool& redirectStdErr, bool& liveCapture, bool&, bool& waitForCompletion) override {
    // Standard error is redirected only together with live capture.
    redirectStdErr = Live;
    liveCapture = Live;
    waitForCompletion = Wait;
    return true;
  }
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>&) override { return true; }
  bool InterpretResult(const TExecuteContext&, int32_t exitCode) override {
    // The code is recorded before it is judged, and anything but 0 makes the run fail.
    Calls().Add("interpret " + std::to_string(exitCode));
    return exitCode == 0;
  }
  bool OnSuccess(const TExecuteContext&, int32_t) override { return true; }
  bool OnFailure(const TExecuteContext&, int32_t) override { return false; }
  void OnStdOut(const TExecuteContext&, const std::string& text) override { Calls().Add("out[" + text + "]"); }
  void OnStdErr(const TExecuteContext&, const std::string& text) override { Calls().Add("err[" + text + "]"); }
  std::string GetStartDir(const TExecuteContext&) override { return {}; }
};

// Records how the action set it up and runs nothing.
class TRecordingProcess final : public TFakeProcess {
 public:
  static inline bool Redirected = false;
  static inline bool Listens = false;
  // Once true, Redirected stays true, so a later call with false cannot hide an earlier
  // redirection. Listens follows the latest call instead.
  void SetRedirectStdOut(bool value) override { Redirected = Redirected || value; }
  void SetRedirectStdErr(bool value) override { Redirected = Redirected || value; }
  void SetTerminateEvent(TEvent* event) override { Listens = event != nullptr; }
};

// Its collected output cannot be read.
class TUnreadableProcess final : public TFakeProcess {
 public:
  // Claims a redirected output so that the action goes on to collect it and meets the exception
  // below.
  bool GetRedirectStdOut() const override { return true; }
  uint32_t ExecuteToOutput(TStringList&) override { throw Exception("the pipe broke"); }
};

class DotNetProgramTest : public ManagedKindTest {
 protected:
  void SetUp() override {
    ManagedKindTest::SetUp();
    // Discards calls left by an earlier test, since the list outlives the fixture.
    Calls().Take();
    TManagedProgram::Live = false;
    TManagedProgram::Wait = true;
    TManagedProgram::Shell = "echo one; echo two >&2; echo three";
    assembly_->AddType("TestActions.Program", [] { return TVariant::FromDispatch(std::make_shared<TManagedProgram>()); });
    LoadDotNetType("Execute Program Action", "TestActions.Program");
  }
  void TearDown() override {
    // The factory is static, so leaving it set would give later tests a fake process.
    TTestDotNetAction::Processes = nullptr;
    ManagedKindTest::TearDown();
  }
};

TEST_F(DotNetProgramTest, LiveCaptureForwardsEveryLineOfBothStreams) {
  TManagedProgram::Live = true;
  auto action = NewDotNetAction();
  EXPECT_TRUE(action->DoExecute());
  V calls = Calls().Take();
  // The exit code must be interpreted after the last line of both streams. That entry is removed
  // before the rest is sorted by stream.
  ASSERT_EQ(calls.back(), "interpret 0");
  calls.pop_back();
  // The two streams are read on threads of their own: only each stream's order is fixed.
  V out, err;
  // The first letter tells the streams apart: "out[" or "err[".
  for (const std::string& call : calls) (call[0] == 'o' ? out : err).push_back(call);
  EXPECT_EQ(out, (V{"out[one]", "out[three]"}));
  EXPECT_EQ(err, (V{"err[two]"}));
}

TEST_F(DotNetProgramTest, WithoutLiveCaptureTheOutputArrivesOnce) {
  TManagedProgram::Shell = "echo one; echo two";
  auto action = NewDotNetAction();
  EXPECT_TRUE(action->DoExecute());
  // The whole output comes in a single call, its lines joined by a carriage return and line feed
  // and with no break at the end.
  EXPECT_EQ(Calls().Take(), (V{"out[one\r\ntwo]", "interpret 0"}));
}

TEST_F(DotNetProgramTest, AProgramNotWaitedForIsNeitherRedirectedNorTerminated) {
  // Both flags are static and Redirected never falls back by itself, so they are cleared before
  // the run.
  TRecordingProcess::Redirected = false;
  TRecordingProcess::Listens = false;
  TTestDotNetAction::Processes = [] { return std::make_shared<TRecordingProcess>(); };
  TManagedProgram::Wait = false;
  auto action = NewDotNetAction();
  EXPECT_TRUE(action->DoExecute());
  EXPECT_FALSE(TRecordingProcess::Redirected);
  EXPECT_FALSE(TRecordingProcess::Listens);
  EXPECT_FALSE(action->GetCanTerminate());
  // The result is interpreted even though nobody waits for the program, here with 0.
  EXPECT_EQ(Calls().Take(), (V{"interpret 0"}));
}

TEST_F(DotNetProgramTest, UnreadableOutputGivesTheReadFailureCode) {
  TTestDotNetAction::Processes = [] { return std::make_shared<TUnreadableProcess>(); };
  auto action = NewDotNetAction();
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Error reading output : the pipe broke"));
  // The read failure is not raised to the caller: -9999 goes to InterpretResult as the exit code,
  // which refuses it like any other nonzero value.
  EXPECT_EQ(Calls().Take(), (V{"interpret -9999"}));
}

}  // namespace
}  // namespace quillon::testing
