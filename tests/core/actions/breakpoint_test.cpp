/*
 * Checks when a breakpoint tells the caller to stop, how it borrows a script engine for its
 * condition, and how a list stores, finds and shares breakpoints. A fake provider hands out fake
 * engines, and both write to one log owned by the fixture, so tests can compare the exact order of
 * calls across the two. The log also steers the engines, setting the condition's answer or making
 * it throw. Evaluate is called repeatedly on one breakpoint because its answer depends on the hits
 * counted so far. The last test edits and evaluates on two threads at once.
 */
#include "core/actions/breakpoint.h"

#include <gtest/gtest.h>

#include <atomic>

#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/base/exception.h"
#include "core/base/reflection/property_info.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scripting/script_engine.h"
#include "core/serialization/serializable_object.h"

namespace quillon {
namespace {

// The serializable base supplies the object ID by which a list finds the breakpoint for an action;
// the action methods return fixed answers or do nothing.
class FakeAction : public TSerializableObject, public IKWAction {
 public:
  TKWActionType GetActionType() override { return atStandardAction; }
  std::string GetDescription() override { return "fake"; }
  bool GetEnabled() const override { return true; }
  std::shared_ptr<IKWAction> GetParent() const override { return nullptr; }
  TKWActionStatus GetActionStatus() const override { return bsReady; }
  void SetActionStatus(TKWActionStatus) override {}
  void SendMessage(std::string, TStatusTag) override {}
  void SetVariable(const std::string&, const TVariant&) override {}
  bool GetCanTerminate() override { return false; }
  void TerminateAction() override {}
  void SuspendMonitoring() override {}
  void ResumeMonitoring() override {}
};

// Records every call an engine and its provider receive, in order, in one log.
struct EngineLog {
  std::vector<std::string> calls;
  // Returned by each fake engine as the condition's result; set it before Evaluate is called.
  bool answer = true;
  bool fail = false;
  // The action last bound, or null once it has been unbound. It lives here and not in the engine
  // so that it can still be read after the engine is gone.
  std::shared_ptr<IKWAction> boundAction;
};

// Keeps only a reference to the log, which must outlive the engine. Members that do not log are
// left out of the call lists the tests compare.
class FakeEngine : public IKWActionScriptEngine {
 public:
  explicit FakeEngine(EngineLog& log) : log_(log) {}
  void SetAction(const std::shared_ptr<IKWAction>& action) override {
    log_.boundAction = action;
    log_.calls.push_back(action ? "SetAction(action)" : "SetAction(none)");
  }
  void SetDisableDebugger(bool value) override {
    log_.calls.push_back(std::string("SetDisableDebugger(") + (value ? "true" : "false") + ")");
  }
  bool EvaluateScript(const std::string& name, const std::string& script, const std::string& language) override {
    log_.calls.push_back("EvaluateScript(" + name + "," + script + "," + language + ")");
    // Thrown after the call has been logged, so a failing evaluation still appears in its place in
    // the sequence.
    if (log_.fail) throw std::runtime_error("script error");
    return log_.answer;
  }
  bool GetDisableDebugger() override { return false; }
  bool GetDisableVariables() override { return false; }
  void SetDisableVariables(bool) override {}
  void Lock() override {}
  void UnLock() override {}
  bool GetLocked() override { return false; }
  std::shared_ptr<IKWAction> GetAction() override { return log_.boundAction; }
  bool IsRunning() override { return false; }
  bool Evaluate(const std::string&) override { return false; }
  bool ExecuteScript(const std::string&, TVariant&, const std::string&, std::string&) override { return false; }
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>&, TVariant&, bool, const std::string&,
                     const std::string&) override {
    return false;
  }
  bool CheckScriptSyntax(const std::string&, int32_t&, int32_t&, std::string&, bool) override { return true; }
  bool GetCanCache() override { return false; }
  std::string GetLanguage() override { return "JavaScript"; }
  void InterruptScript() override {}
  void EngineReleased() override {}
  void EngineAllocated() override {}
  void AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) override {}

 private:
  EngineLog& log_;
};

class FakeProvider : public IKWScriptEngineProvider {
 public:
  explicit FakeProvider(EngineLog& log) : log_(log) {}
  std::shared_ptr<IKWActionScriptEngine> GetEngine(const std::string& language, bool noCache) override {
    log_.calls.push_back("GetEngine(" + language + "," + (noCache ? "true" : "false") + ")");
    // Each request gets a new engine, so nothing is remembered between evaluations except through
    // the log.
    return std::make_shared<FakeEngine>(log_);
  }
  void ReleaseEngine(const std::shared_ptr<IKWActionScriptEngine>&, bool allowCache) override {
    log_.calls.push_back(std::string("ReleaseEngine(") + (allowCache ? "true" : "false") + ")");
  }
  std::shared_ptr<IKWActionScriptEngine> FindEngineForAction(const std::shared_ptr<IKWAction>&) override {
    return nullptr;
  }
  void RegisterEngineClass(TKWScriptEngineClassRef) override {}
  TKWScriptEngineClassRef FindEngineClass(std::string_view) override { return nullptr; }
  void GetLanguages(TStringList&) override {}

 private:
  EngineLog& log_;
};

class BreakPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    // The factory captures the fixture and the provider refers to its log, so neither may be used
    // once the fixture is gone; TearDown releases the singletons while the log still exists.
    TCoreIoCRegister::RegisterType<IKWScriptEngineProvider>(
        true, [this]() -> std::shared_ptr<IInterface> { return std::make_shared<FakeProvider>(log_); });
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }

  // Uses one breakpoint for all calls, so hits add up, including those from earlier calls of this
  // helper.
  std::vector<bool> EvaluateTimes(IActionBreakPoint& breakPoint, int times) {
    std::vector<bool> answers;
    for (int i = 0; i < times; ++i) answers.push_back(breakPoint.Evaluate(action_));
    return answers;
  }

  EngineLog log_;
  std::shared_ptr<FakeAction> action_ = std::make_shared<FakeAction>();
};

TEST_F(BreakPointTest, NewBreakPointDefaults) {
  TActionBreakPoint breakPoint;
  EXPECT_TRUE(breakPoint.GetEnabled());
  EXPECT_EQ(breakPoint.GetCondition(), "");
  EXPECT_EQ(breakPoint.GetConditionLang(), "JavaScript");
  EXPECT_EQ(breakPoint.GetPassCount(), 0u);
  EXPECT_EQ(breakPoint.GetHitCount(), 0u);
  EXPECT_EQ(breakPoint.GetActionID(), "");
}

TEST_F(BreakPointTest, AnswersByConditionAndPassCount) {
  const struct {
    const char* label;
    std::string condition;
    bool engineAnswer;
    uint32_t passCount;
    // Its length also sets how many times the breakpoint is evaluated.
    std::vector<bool> answers;
  } cases[] = {
      {"no condition, no pass count", "", false, 0, {true, true, true}},
      {"pass count 3", "", false, 3, {false, false, true, true}},
      {"pass count 1", "", false, 1, {true, true}},
      {"condition false", "x > 1", false, 0, {false, false}},
      {"condition true", "x > 1", true, 0, {true}},
      {"pass count overrules the condition", "x > 1", false, 2, {false, true, true}},
  };
  for (const auto& c : cases) {
    log_.answer = c.engineAnswer;
    // A new breakpoint for each case starts the hit count at 0 again.
    TActionBreakPoint breakPoint;
    breakPoint.SetCondition(c.condition);
    breakPoint.SetPassCount(c.passCount);
    EXPECT_EQ(EvaluateTimes(breakPoint, int(c.answers.size())), c.answers) << c.label;
    // Hits are counted for each evaluation, whatever the answer was.
    EXPECT_EQ(breakPoint.GetHitCount(), c.answers.size()) << c.label;
  }
}

TEST_F(BreakPointTest, ResetStartsThePassCountAgain) {
  TActionBreakPoint breakPoint;
  breakPoint.SetPassCount(3);
  EXPECT_EQ(EvaluateTimes(breakPoint, 3), (std::vector<bool>{false, false, true}));
  // Without the reset the next hit would be the fourth, which is past the threshold and would
  // answer true.
  breakPoint.Reset();
  EXPECT_EQ(breakPoint.GetHitCount(), 0u);
  EXPECT_EQ(EvaluateTimes(breakPoint, 3), (std::vector<bool>{false, false, true}));
}

TEST_F(BreakPointTest, DisabledBreakPointStillAnswers) {
  TActionBreakPoint breakPoint;
  // Evaluate does not look at the enabled flag, so a caller that wants to honour it has to ask
  // GetEnabled itself.
  breakPoint.SetEnabled(false);
  breakPoint.SetPassCount(2);
  EXPECT_EQ(EvaluateTimes(breakPoint, 2), (std::vector<bool>{false, true}));
}

TEST_F(BreakPointTest, ConditionRunsInALentEngineBoundToTheAction) {
  TActionBreakPoint breakPoint;
  // The trailing line break must not reach the engine: the logged script text is the condition
  // without it.
  breakPoint.SetCondition("Action.Enabled\r\n");
  breakPoint.SetConditionLang("VBScript");
  EXPECT_TRUE(breakPoint.Evaluate(action_));
  // The order matters: the action is bound before the script runs and unbound before the engine
  // goes back. The engine is released with caching allowed, so one returned while still bound
  // could carry this action into its next use.
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"GetEngine(VBScript,false)", "SetAction(action)",
                                                  "SetDisableDebugger(true)",
                                                  "EvaluateScript(breakpoint,Action.Enabled,VBScript)",
                                                  "SetAction(none)", "ReleaseEngine(true)"}));
  EXPECT_EQ(log_.boundAction, nullptr);
}

TEST_F(BreakPointTest, AFailingConditionRaisesAndStillReturnsTheEngine) {
  log_.fail = true;
  TActionBreakPoint breakPoint;
  breakPoint.SetCondition("boom(");
  // The exception reaches the caller, so whoever evaluates a breakpoint has to be ready for a
  // broken condition.
  EXPECT_THROW(breakPoint.Evaluate(action_), std::runtime_error);
  // Guards the index below, as subtracting 2 from a smaller unsigned size would wrap around.
  ASSERT_GE(log_.calls.size(), 2u);
  EXPECT_EQ(log_.calls[log_.calls.size() - 2], "SetAction(none)");
  EXPECT_EQ(log_.calls.back(), "ReleaseEngine(true)");
  // The hit counts even though the condition raised an error.
  EXPECT_EQ(breakPoint.GetHitCount(), 1u);
}

TEST_F(BreakPointTest, WithoutAnEngineForTheLanguageAConditionRaises) {
  // Drops the fake provider so that the real one, which has no engine class for this language
  // here, answers the request.
  TCoreIoC::ReleaseSingletons();
  RegisterScriptEngineProviderTypes();
  TActionBreakPoint breakPoint;
  breakPoint.SetCondition("true");
  // Caught by hand because the message is checked as well as the type.
  try {
    breakPoint.Evaluate(action_);
    FAIL() << "expected an exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No script engine registered for language : JavaScript");
  }
  // Without a condition no engine is needed.
  EXPECT_TRUE(TActionBreakPoint().Evaluate(action_));
}

TEST_F(BreakPointTest, CloneCopiesAllButTheActionID) {
  TActionBreakPoint breakPoint;
  breakPoint.SetActionID("{A}");
  breakPoint.SetEnabled(false);
  breakPoint.SetCondition("x == 1");
  breakPoint.SetConditionLang("VBScript");
  breakPoint.SetPassCount(4);
  // Leaves two hits on the original, which the copy is expected to take over.
  EvaluateTimes(breakPoint, 2);

  auto copy = breakPoint.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &breakPoint);
  // A copy belongs to no action until it is given an ID, so a list will not find it for the
  // original's action.
  EXPECT_EQ(copy->GetActionID(), "");
  EXPECT_FALSE(copy->GetEnabled());
  EXPECT_EQ(copy->GetCondition(), "x == 1");
  EXPECT_EQ(copy->GetConditionLang(), "VBScript");
  EXPECT_EQ(copy->GetPassCount(), 4u);
  // The hit count travels too: the copy stops on the fourth hit overall.
  log_.calls.clear();
  // The copy's hits are numbers 3 and 4 against a pass count of 4. The fake condition answers true
  // both times, yet the third hit gives false, so the pass count overrules the condition in this
  // direction too.
  EXPECT_EQ(EvaluateTimes(*copy, 2), (std::vector<bool>{false, true}));
  EXPECT_EQ(log_.calls.front(), "GetEngine(VBScript,false)");
  // Index 3 follows taking the engine, binding the action and turning off the debugger.
  EXPECT_EQ(log_.calls[3], "EvaluateScript(breakpoint,x == 1,VBScript)");
}

TEST_F(BreakPointTest, PublishedPropertiesForTheSideFile) {
  TActionBreakPoint breakPoint;
  const TClassInfo& cls = breakPoint.ClassType();
  std::vector<std::string> names;
  for (const TPropertyInfo* p : cls.Properties()) {
    if (p->IsPublished()) names.push_back(p->Name() + ":" + p->TypeName());
  }
  // Names, types and order are all fixed by this comparison. The condition's language is published
  // under the shorter name Language, so a lookup by the getter's name would not match.
  EXPECT_EQ(names, (std::vector<std::string>{"Enabled:Boolean", "Condition:string", "Language:string",
                                              "PassCount:Integer", "ActionID:string"}));
  // Writes through the property information must arrive in the getters; the Boolean is written as
  // an ordinal, with 0 for false.
  cls.FindProperty("PassCount")->SetOrd(breakPoint, 7);
  cls.FindProperty("Language")->SetStr(breakPoint, "VBScript");
  cls.FindProperty("Enabled")->SetOrd(breakPoint, 0);
  EXPECT_EQ(breakPoint.GetPassCount(), 7u);
  EXPECT_EQ(breakPoint.GetConditionLang(), "VBScript");
  EXPECT_FALSE(breakPoint.GetEnabled());
}

TEST(BreakPointList, AddInsertRemoveAndLookUp) {
  TActionBreakPointList list;
  auto first = list.AddNewBreakPoint();
  EXPECT_TRUE(first->GetEnabled());
  EXPECT_EQ(first->GetActionID(), "");
  auto second = CreateActionBreakPoint();
  auto third = CreateActionBreakPoint();
  list.Add(third);
  // Inserting at 1 moves the third breakpoint from index 1 to 2.
  list.Insert(second, 1);
  // A null is dropped silently, so the count below stays at 3.
  list.Add(nullptr);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetByIndex(0), first);
  EXPECT_EQ(list.GetByIndex(1), second);
  EXPECT_EQ(list.GetByIndex(2), third);
  EXPECT_EQ(list.IndexOf(third), 2);
  // The search goes by identity: a new breakpoint with the same default values as those in the
  // list is not found.
  EXPECT_EQ(list.IndexOf(CreateActionBreakPoint()), -1);
  EXPECT_THROW(list.GetByIndex(3), EListError);
  EXPECT_THROW(list.GetByIndex(-1), EListError);
  // With three entries, index 4 lies beyond the end and raises an error instead of being moved to
  // the nearest place.
  EXPECT_THROW(list.Insert(first, 4), EListError);

  list.Remove(second);
  // Removing an entry that is no longer there has no effect and raises nothing.
  list.Remove(second);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.IndexOf(third), 1);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(BreakPointList, GetByActionComparesIDsExactly) {
  auto action = std::make_shared<FakeAction>();
  action->SetObjectID("{ABC-def}");
  TActionBreakPointList list;
  auto other = list.AddNewBreakPoint();
  other->SetActionID("{abc-DEF}");
  // The IDs differ only in letter case, and that is enough to keep them from matching.
  EXPECT_EQ(list.GetByAction(*action), nullptr);
  auto match = list.AddNewBreakPoint();
  match->SetActionID("{ABC-def}");
  auto later = list.AddNewBreakPoint();
  later->SetActionID("{ABC-def}");
  // Two entries carry the same ID; the one added earlier wins.
  EXPECT_EQ(list.GetByAction(*action), match);
}

TEST(BreakPointList, AddListSharesTheBreakPointsInOrder) {
  TActionBreakPointList source, target;
  auto a = source.AddNewBreakPoint();
  auto b = source.AddNewBreakPoint();
  auto own = target.AddNewBreakPoint();
  target.AddList(source);
  ASSERT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target.GetByIndex(0), own);
  EXPECT_EQ(target.GetByIndex(1), a);
  EXPECT_EQ(target.GetByIndex(2), b);
  // Both lists hold the same object, so a change made through one is seen through the other.
  a->SetPassCount(9);
  EXPECT_EQ(target.GetByIndex(1)->GetPassCount(), 9u);
  // A list appended to itself doubles instead of locking itself out.
  target.AddList(target);
  // The three entries are appended once more, so index 5 repeats index 2.
  EXPECT_EQ(target.GetCount(), 6);
  EXPECT_EQ(target.GetByIndex(5), b);
}

// The editor edits breakpoints and the project's list while a run thread looks them up and
// evaluates them; run under ThreadSanitizer as well.
TEST_F(BreakPointTest, EditorAndRunThreadShareBreakPoints) {
  TActionBreakPointList list;
  auto breakPoint = list.AddNewBreakPoint();
  breakPoint->SetActionID(action_->GetObjectID());
  std::atomic<uint32_t> asked = 0;
  // Declared after the list and the counter it refers to, so the thread is joined before either is
  // destroyed, even if the test leaves early.
  std::jthread run([&] {
    for (int i = 0; i < 1000; ++i) {
      if (auto found = list.GetByAction(*action_)) {
        // A null action will do because this breakpoint has no condition and so needs no engine.
        found->Evaluate(nullptr);
        ++asked;
      }
    }
  });
  for (int i = 0; i < 1000; ++i) {
    breakPoint->SetPassCount(uint32_t(i % 3));
    breakPoint->Reset();
    breakPoint->SetEnabled(i % 2 == 0);
    // Writes the same ID again, which exercises the setter without ever making the lookup fail.
    breakPoint->SetActionID(action_->GetObjectID());
    // Added and removed in each pass, so the list changes during lookups but ends with its one
    // lasting entry.
    auto extra = list.AddNewBreakPoint();
    list.Remove(extra);
    (void)breakPoint->Clone();
  }
  // Joined by hand so that the counter is final before it is compared; each of the 1000 lookups
  // must have found a breakpoint.
  run.join();
  EXPECT_EQ(asked, 1000u);
  EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace
}  // namespace quillon
