// A program writing 100,000 numbered lines on each stream into a live-capturing object of the
// COM kind and of the .NET kind: every line must reach the object once, each stream in order,
// while the two reader threads hand their batches over side by side.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "core/actions/custom/com_based_action.h"
#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/managed_kind_fixture.h"
#include "core/dotnet/actions/dotnet_custom_action.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon::testing {
namespace {

using TExecuteContext = std::shared_ptr<ICustomActionExecuteContext>;

constexpr int kLines = 100000;
constexpr const char* kComTypeID = "{A2000000-0000-4000-8000-0000000000C5}";

// Counts the lines of each stream and checks they come in order, one call at a time.
class TCountingProgram final : public ICustomExecuteAction {
 public:
  static inline std::mutex Lock;
  static inline int Out = 0, Err = 0, OutOfOrder = 0, Overlapping = 0;
  static inline bool Inside = false;

  std::string GetExecutable(const TExecuteContext&) override { return "/bin/sh"; }
  bool GetCommandLine(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>& builder) override {
    builder->AddArgument("", "-c", TQuoted::qtNone);
    builder->AddArgument("", "seq 1 " + std::to_string(kLines) + " & seq 1 " + std::to_string(kLines) + " >&2; wait",
                         TQuoted::qtDouble);
    return true;
  }
  bool BeforeExecute(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>&, bool&,
                     bool& redirectStdErr, bool& liveCapture, bool&, bool&) override {
    redirectStdErr = true;
    liveCapture = true;
    return true;
  }
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>&) override { return true; }
  bool InterpretResult(const TExecuteContext&, int32_t exitCode) override { return exitCode == 0; }
  bool OnSuccess(const TExecuteContext&, int32_t) override { return true; }
  bool OnFailure(const TExecuteContext&, int32_t) override { return false; }
  void OnStdOut(const TExecuteContext&, const std::string& text) override { Count(text, Out); }
  void OnStdErr(const TExecuteContext&, const std::string& text) override { Count(text, Err); }
  std::string GetStartDir(const TExecuteContext&) override { return {}; }

  static void Reset() {
    std::lock_guard guard(Lock);
    Out = Err = OutOfOrder = Overlapping = 0;
  }

 private:
  // The action promises one call at a time; a second caller inside would be counted, not
  // serialised here.
  static void Count(const std::string& text, int& seen) {
    std::unique_lock guard(Lock, std::try_to_lock);
    if (!guard.owns_lock()) {
      guard.lock();
      ++Overlapping;
    }
    if (text != std::to_string(seen + 1)) ++OutOfOrder;
    ++seen;
  }
};

class LiveCaptureStress : public ManagedKindTest {
 protected:
  void SetUp() override {
    ManagedKindTest::SetUp();
    RegisterComBasedAction();
    TCountingProgram::Reset();
    TScriptEngineRegistry::Register("QuillonTest.Counting", [] { return std::make_shared<TCountingProgram>(); });
    assembly_->AddType("TestActions.Counting", [] { return TVariant::FromDispatch(std::make_shared<TCountingProgram>()); });
  }
  void TearDown() override {
    TScriptEngineRegistry::Unregister("QuillonTest.Counting");
    ManagedKindTest::TearDown();
  }
  static void ExpectEveryLineOnce() {
    std::lock_guard guard(TCountingProgram::Lock);
    EXPECT_EQ(TCountingProgram::Out, kLines);
    EXPECT_EQ(TCountingProgram::Err, kLines);
    EXPECT_EQ(TCountingProgram::OutOfOrder, 0);
    EXPECT_EQ(TCountingProgram::Overlapping, 0);
  }
};

TEST_F(LiveCaptureStress, EveryLineReachesTheComObjectOnce) {
  LoadPackage({TTypeSpec{.Name = "Counting", .ID = kComTypeID, .Base = "Execute Program Action", .Type = "ComObject",
                         .Extra = "progid=\"QuillonTest.Counting\""}});
  auto action = NewAction<TTestComAction>(kComTypeID);
  EXPECT_TRUE(action->DoExecute());
  ExpectEveryLineOnce();
}

TEST_F(LiveCaptureStress, EveryLineReachesTheManagedInstanceOnce) {
  LoadDotNetType("Execute Program Action", "TestActions.Counting");
  auto action = NewDotNetAction();
  EXPECT_TRUE(action->DoExecute());
  ExpectEveryLineOnce();
}

}  // namespace
}  // namespace quillon::testing
