#include "core/scriptengines/vbscript/interpreter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/base/names.h"
#include "core/scriptengines/vbscript/test_host.h"
#include "platform/dispatch/dispatch.h"

namespace quillon::vbscript {
namespace {

// Records the flags of each call it gets, and holds one property.
class FlagRecorder : public IDispatch {
 public:
  std::vector<uint16_t> flags;
  TVariant property;

  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return 0;
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override {
    ids.clear();
    for (const std::string& name : names) ids.push_back(SameText(name, "M") ? 1 : DISPID_UNKNOWN);
    return ids.back() == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : 0;
  }
  HRESULT Invoke(DISPID, uint16_t f, const TDispParams& params, TVariant* result, TExcepInfo*) override {
    flags.push_back(f);
    if ((f & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !params.Args.empty()) property = params.Args[0];
    if (result) *result = TVariant(7);
    return 0;
  }
};

TEST(VbsInterpreter, HostCallsUseTheFlagsOfTheirForm) {
  auto recorder = std::make_shared<FlagRecorder>();
  Interpreter interpreter;
  interpreter.AddNamedItem("obj", recorder, false);
  interpreter.AddCode("x = obj.M\nobj.M\nobj.M = 1\nSet obj.M = obj\n");
  EXPECT_EQ(recorder->flags, (std::vector<uint16_t>{3, 1, 4, 8}));
  recorder->property = TVariant();  // it holds itself since the Set
}

TEST(VbsInterpreter, RunTimeErrorsCarryTheFailingStatementsPosition) {
  Interpreter interpreter;
  try {
    interpreter.AddCode("x = 1\n\n  y = 1 / 0\n");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), 11);
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Column(), 2);
    EXPECT_EQ(e.Source(), kRuntimeSource);
  }
}

TEST(VbsInterpreter, OptionExplicitRefusesAnUndeclaredName) {
  Interpreter interpreter;
  try {
    interpreter.AddCode("Option Explicit\nDim a\na = 1\nx = 1\n");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), 500);
    EXPECT_EQ(e.Line(), 3);
    EXPECT_EQ(e.Message(), "Variable is undefined: 'x'");
  }
}

TEST(VbsInterpreter, OptionExplicitRefusesAnUndeclaredNameInAProcedure) {
  Interpreter interpreter;
  interpreter.AddCode("Option Explicit\nSub S()\n  Dim a\n  a = 1\n  b = 2\nEnd Sub\n");
  try {
    interpreter.CallGlobal("S", {});
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), 500);
    EXPECT_EQ(e.Line(), 4);
  }
}

TEST(VbsInterpreter, EvaluatesExpressionsAndRefusesBrokenOnes) {
  Interpreter interpreter;
  EXPECT_TRUE(interpreter.EvaluateText("1 = 1").Bool());
  EXPECT_THROW(interpreter.EvaluateText("1 ="), ScriptError);
}

TEST(VbsInterpreter, CallsGlobalProceduresWithArguments) {
  Interpreter interpreter;
  interpreter.AddCode("Function Twice(n)\n  Twice = n * 2\nEnd Function\n");
  EXPECT_TRUE(interpreter.HasProcedure("twice"));
  EXPECT_EQ(interpreter.CallGlobal("Twice", {Value::Integer(21)}).Int(), 42);
  EXPECT_THROW(interpreter.CallGlobal("Missing", {}), ScriptError);
}

TEST(VbsInterpreter, ByRefParametersOfAHostCallReachTheCallersValues) {
  Interpreter interpreter;
  interpreter.AddCode("Sub OnTest(Action, Count)\n  Count = Count + 1\nEnd Sub\n"
                      "Sub Copy(ByVal Count)\n  Count = 99\nEnd Sub\n");
  std::vector<Value> args{Value(), Value::Integer(1)};
  interpreter.CallGlobalByRef("OnTest", args);
  EXPECT_EQ(args[1].Int(), 2);
  std::vector<Value> copied{Value::Integer(1)};
  interpreter.CallGlobalByRef("Copy", copied);
  EXPECT_EQ(copied[0].Int(), 1);
}

TEST(VbsInterpreter, ClassTerminateRunsForObjectsLeftWhenTheEngineCloses) {
  auto host = std::make_shared<testing::TestHost>();
  {
    Interpreter interpreter;
    interpreter.AddNamedItem("Host", host, true);
    interpreter.AddCode(
        "Class T\n  Private Sub Class_Terminate()\n    echo \"bye\"\n  End Sub\nEnd Class\nSet keep = New T\n");
    EXPECT_TRUE(host->echoed.empty());
  }
  EXPECT_EQ(host->echoed, std::vector<std::string>{"bye"});
}

TEST(VbsInterpreter, ReferenceCyclesAreFreedWhenTheEngineCloses) {
  // Under the leak checker a cycle left behind fails the test program.
  Interpreter interpreter;
  interpreter.AddCode(
      "Class N\n  Public Other\nEnd Class\nSet a = New N\nSet b = New N\nSet a.Other = b\nSet b.Other = a\n"
      "Set a = Nothing\nSet b = Nothing\n");
}

TEST(VbsInterpreter, LongChainsAreReleasedWithoutDeepRecursion) {
  Interpreter interpreter;
  interpreter.AddCode(
      "Class N\n  Public NextNode\nEnd Class\nSet head = Nothing\nFor i = 1 To 100000\n  Set n = New N\n"
      "  Set n.NextNode = head\n  Set head = n\nNext\nSet n = Nothing\nSet head = Nothing\n"
      "a = Empty\nFor i = 1 To 100000\n  a = Array(a)\nNext\na = Empty\n");
}

TEST(VbsInterpreter, StepLimitStopsARunLikeAnInterrupt) {
  Interpreter interpreter;
  interpreter.SetStepLimit(1000);
  EXPECT_THROW(interpreter.AddCode("Do : Loop"), ScriptInterrupted);
}

class VbsInterrupt : public ::testing::TestWithParam<const char*> {};

TEST_P(VbsInterrupt, StopsAnEndlessLoopAndTheNextCallRuns) {
  std::atomic<bool> stop{false};
  Interpreter interpreter;
  interpreter.SetInterruptFlag(&stop);
  interpreter.AddCode(std::string("Sub Spin()\n") + GetParam() + "\n  Do : Loop\nEnd Sub\nFunction Ok()\n  Ok = 1\nEnd Function\n");
  auto run = std::async(std::launch::async, [&] {
    try {
      interpreter.CallGlobal("Spin", {});
      return std::string("returned");
    } catch (const ScriptInterrupted& e) {
      return std::string(e.Message());
    } catch (const ScriptError& e) {
      return std::string(e.Message());
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "watchdog";
  EXPECT_EQ(run.get(), "Script execution interrupted.");
  stop = false;
  EXPECT_EQ(interpreter.CallGlobal("Ok", {}).Int(), 1);
}

INSTANTIATE_TEST_SUITE_P(VBScript, VbsInterrupt, ::testing::Values("", "  On Error Resume Next"),
                         [](const auto& info) { return info.index == 0 ? "Plain" : "UnderResumeNext"; });

TEST(VbsInterpreter, HostErrorsKeepTheirDescriptionAndSource) {
  auto host = std::make_shared<testing::TestHost>();
  Interpreter interpreter;
  interpreter.AddNamedItem("Host", host, true);
  try {
    interpreter.AddCode("fail \"refused\"\n");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Message(), "refused");
    EXPECT_FALSE(e.Source().empty());
  }
}

}  // namespace
}  // namespace quillon::vbscript
