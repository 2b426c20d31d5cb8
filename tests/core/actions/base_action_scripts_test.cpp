/*
 * Tests what hangs off an action besides its settings: scripts, output monitors, breakpoints and
 * validation errors. Small subclasses of TTestAction override a hook or two, and the tests then
 * read the effect back through the base class. Owned objects leave an action through GetChildren
 * and return through AddChildObject, so the tests check the writing side, the reading side and the
 * clone. RegisterTestActionsForCloning is called before CloneAction in both tests that clone.
 * Validation runs through InternalValidate, which calls the overridden Validate and collects its
 * errors in a recording list.
 */
#include <gtest/gtest.h>

#include "core/actions/action_script.h"
#include "core/actions/base_action.h"
#include "core/actions/breakpoint_interfaces.h"
#include "core/actions/output_monitor.h"
#include "core/actions/recording_validation_errors.h"
#include "core/actions/test_actions.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"

namespace quillon {

namespace testing {

// Calls itself a comment through both IsComment and GetActionType. Such an action gets the
// Condition script and none of the other standard ones.
class TTestCommentAction : public TTestAction {
  QUILLON_ACTION(TTestCommentAction, TTestAction)
 public:
  bool IsComment() override { return true; }
  TKWActionType GetActionType() override { return atCommentAction; }
};
QUILLON_IMPLEMENT_CLASS(TTestCommentAction) {}

// Adds a script of its own to the standard ones.
class TTestScriptedAction : public TTestAction {
  QUILLON_ACTION(TTestScriptedAction, TTestAction)
 public:
  void AddActionScripts() override {
    // The base call comes first so that the standard scripts keep their indexes 0 to 4 and
    // OnCustom lands behind them at 5.
    TTestAction::AddActionScripts();
    AddScript("OnCustom");
  }
};
QUILLON_IMPLEMENT_CLASS(TTestScriptedAction) {}

}  // namespace testing

namespace {

using testing::NewAction;

// Joins the names in index order, so a comparison checks the order as well as the presence of the
// scripts. An action without scripts gives an empty string.
std::string ScriptNames(const TKWAction& action) {
  std::string names;
  for (int32_t i = 0; i < action.GetScriptCount(); ++i) names += (i ? "," : "") + action.GetScript(i)->GetName();
  return names;
}

TEST(BaseActionScripts, StandardScriptsFollowTheMostDerivedType) {
  EXPECT_EQ(ScriptNames(*NewAction()), "Condition,BeforeAction,AfterAction,OnStatusMessage,OnRetry");
  EXPECT_EQ(ScriptNames(*NewAction<testing::TTestCommentAction>()), "Condition");
  auto scripted = NewAction<testing::TTestScriptedAction>();
  EXPECT_EQ(ScriptNames(*scripted), "Condition,BeforeAction,AfterAction,OnStatusMessage,OnRetry,OnCustom");
  // Lookup by name ignores case. An unknown name gives index -1 or null and does not throw.
  EXPECT_EQ(scripted->GetScriptByName("oncustom")->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(scripted->GetIndexOfScript("Missing"), -1);
  EXPECT_EQ(scripted->GetScriptByName("Missing"), nullptr);
  scripted->ClearScripts();
  // Clearing does not leave the action without scripts: the next count is six again, OnCustom
  // included.
  EXPECT_EQ(scripted->GetScriptCount(), 6);
}

TEST(BaseActionScripts, ScriptAndConditionPresence) {
  auto action = NewAction();
  EXPECT_FALSE(action->ActionHasScript());
  EXPECT_FALSE(action->ActionHasCondition());
  action->GetCondition()->SetScript("result = true;");
  // The condition is reported apart from the other scripts, so text in it leaves ActionHasScript
  // false.
  EXPECT_TRUE(action->ActionHasCondition());
  EXPECT_FALSE(action->ActionHasScript());
  // Text made of blanks, tabs and line breaks counts as no script at all.
  action->GetScriptByName("AfterAction")->SetScript(" \r\n\t");
  EXPECT_FALSE(action->ActionHasScript());
  action->GetScriptByName("AfterAction")->SetScript("x = 1;");
  EXPECT_TRUE(action->ActionHasScript());
  action->SetDefaultScriptLang("VBScript");
  // The default language also reaches scripts that were made before it was set. Index 3 is
  // OnStatusMessage.
  EXPECT_EQ(action->GetScript(3)->GetScriptLanguage(), "VBScript");
}

// The run asks for scripts to run without making the scripts of actions that have none.
TEST(BaseActionScripts, ScriptsToRunHoldText) {
  // This loop has to run before GetScriptCount, which makes the scripts. It shows that null comes
  // back while they do not exist yet; the same question is asked again once they exist but are
  // blank.
  auto fresh = NewAction<testing::TTestScriptedAction>();
  for (const char* name : {"Condition", "BeforeAction", "AfterAction", "OnStatusMessage", "OnRetry", "OnCustom"}) {
    EXPECT_EQ(fresh->GetScriptToRun(name), nullptr) << name;
  }
  EXPECT_EQ(fresh->GetScriptCount(), 6);  // made blank on first real use
  EXPECT_EQ(fresh->GetScriptToRun("OnCustom"), nullptr);
  fresh->GetScriptByName("OnCustom")->SetScript(" \t");
  EXPECT_EQ(fresh->GetScriptToRun("OnCustom"), nullptr);
  fresh->GetScriptByName("OnCustom")->SetScript("go();");
  // With real text the answer is the action's own script object, not a copy, and the name is again
  // matched without case.
  EXPECT_EQ(fresh->GetScriptToRun("oncustom"), fresh->GetScriptByName("OnCustom"));
  EXPECT_EQ(fresh->GetScriptToRun("Missing"), nullptr);
}

TEST(BaseActionScripts, ChildrenAreWrittenAndFiledBack) {
  auto parent = NewAction("parent");
  auto child = NewAction("child");
  child->SetParent(parent);
  parent->GetScriptByName("BeforeAction")->SetScript("before();");

  std::vector<std::shared_ptr<ISerializable>> written;
  parent->GetChildren([&](const std::shared_ptr<ISerializable>& object) { written.push_back(object); });
  // One child action and one script: the blank standard scripts are left out, and the child comes
  // before the script.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], std::static_pointer_cast<ISerializable>(child));
  EXPECT_EQ(written[1], std::static_pointer_cast<ISerializable>(parent->GetScriptByName("BeforeAction")));

  // As a reader hands them back to a new action.
  auto read = NewAction("read");
  auto readChild = NewAction("read child");
  // A script read from a file is matched to a standard one by its name. The count therefore stays
  // at 5 instead of growing to 6.
  auto readScript = CreateScriptObject();
  readScript->SetName("BeforeAction");
  readScript->SetScript("from file");
  read->AddChildObject(readChild);
  read->AddChildObject(readScript);
  EXPECT_EQ(readChild->GetParent(), read);
  EXPECT_EQ(read->GetChildAction(0), readChild);
  EXPECT_EQ(read->GetScriptByName("BeforeAction")->GetScript(), "from file");
  EXPECT_EQ(read->GetScriptCount(), 5);

  testing::RegisterTestActionsForCloning();
  // The first argument takes the children along and the last one gives the copy new IDs.
  auto copy = std::dynamic_pointer_cast<TKWAction>(parent->CloneAction(true, nullptr, true));
  EXPECT_EQ(copy->GetScriptByName("BeforeAction")->GetScript(), "before();");
  // The text is carried over, but the copy owns a separate script object, so editing one leaves
  // the other alone.
  EXPECT_NE(copy->GetScriptByName("BeforeAction"), parent->GetScriptByName("BeforeAction"));
}

TEST(BaseActionScripts, OutputMonitorsAreWrittenFiledAndCloned) {
  auto action = NewAction("monitored");
  auto monitor = std::make_shared<TKWActionOutputMonitor>();
  monitor->SetMatchString("ERROR*");
  monitor->SetMatchMode(mmWildcard);
  action->AddChildObject(monitor);
  ASSERT_EQ(action->GetOutputMonitors().size(), 1u);

  std::vector<std::shared_ptr<ISerializable>> written;
  action->GetChildren([&](const std::shared_ptr<ISerializable>& object) { written.push_back(object); });
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], std::static_pointer_cast<ISerializable>(monitor));

  testing::RegisterTestActionsForCloning();
  // The children are left behind here, yet the monitor must still arrive, because it belongs to
  // the action itself.
  auto copy = std::dynamic_pointer_cast<TKWAction>(action->CloneAction(false, nullptr, true));
  ASSERT_NE(copy, nullptr);
  const auto monitors = copy->GetOutputMonitors();
  ASSERT_EQ(monitors.size(), 1u);
  // The cast gives both sides the same pointer type. A different address with equal settings
  // proves a real copy.
  EXPECT_NE(monitors[0], std::static_pointer_cast<IKWActionOutputMonitor>(monitor));
  EXPECT_EQ(monitors[0]->GetMatchString(), "ERROR*");
  EXPECT_EQ(monitors[0]->GetMatchMode(), mmWildcard);
}

TEST(BaseActionScripts, BreakPointsCarryTheActionsID) {
  auto action = NewAction();
  auto bp = action->CreateBreakPoint();
  ASSERT_NE(bp, nullptr);
  EXPECT_EQ(bp->GetActionID(), action->GetObjectID());
  // The new breakpoint is already attached to the action that created it; no separate assignment
  // is needed.
  EXPECT_EQ(action->GetBreakPoint(), bp);
  auto other = NewAction();
  bp->SetPassCount(4);
  // The other action receives its own copy with the pass count of 4, so clearing it later does not
  // touch the first action.
  other->CloneBreakPoint(bp);
  EXPECT_NE(other->GetBreakPoint(), bp);
  EXPECT_EQ(other->GetBreakPoint()->GetPassCount(), 4u);
  other->ClearBreakPoint();
  EXPECT_EQ(other->GetBreakPoint(), nullptr);
}

}  // namespace

namespace testing {
// Valid unless its text is empty; throws for the text "throw".
class TTestValidatedAction : public TTestAction {
  QUILLON_ACTION(TTestValidatedAction, TTestAction)
 public:
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override {
    // Noted before anything can throw or return, so the test can tell that the validating flag was
    // set during the call.
    SawValidating = IsValidating();
    // Has to come before the check for empty text, which would accept "throw" as valid.
    if (FText == "throw") throw Exception("validation broke");
    if (!FText.empty()) return true;
    error->AddError("Text", "Text is empty", nullptr);
    return false;
  }
  bool SawValidating = false;
};
QUILLON_IMPLEMENT_CLASS(TTestValidatedAction) {}
}  // namespace testing

namespace {

TEST(BaseActionScripts, ValidationKeepsOnlyEntriesWithProblems) {
  using testing::TTestValidatedAction;
  auto parent = NewAction<TTestValidatedAction>("ok");
  auto empty = NewAction<TTestValidatedAction>("");
  auto throwing = NewAction<TTestValidatedAction>("throw");
  // Its text is empty too, so it would add a third entry if disabled actions were validated.
  auto disabled = NewAction<TTestValidatedAction>("");
  for (auto* child : {&empty, &throwing, &disabled}) (*child)->SetParent(parent);
  disabled->SetEnabled(false);

  auto list = std::make_shared<testing::TRecordingErrorList>();
  // The parent itself is valid; the result is false because the last argument includes the
  // children and two of them fail.
  EXPECT_FALSE(parent->InternalValidate(nullptr, list, true));
  ASSERT_EQ(list->Entries.size(), 2u);
  EXPECT_EQ(list->Entries[0].first, empty);
  EXPECT_EQ(list->Entries[0].second->Lines, std::vector<std::string>{"Text=Text is empty"});
  // An exception from Validate does not escape. It becomes an entry with an empty property name,
  // hence nothing before the equals sign.
  EXPECT_EQ(list->Entries[1].second->Lines, std::vector<std::string>{"=validation broke"});
  EXPECT_TRUE(parent->SawValidating);
  EXPECT_FALSE(parent->IsValidating());
  EXPECT_FALSE(disabled->SawValidating);

  auto alone = std::make_shared<testing::TRecordingErrorList>();
  // Without the children the same parent passes, and a valid action leaves no entry in the list.
  EXPECT_TRUE(parent->InternalValidate(nullptr, alone, false));
  EXPECT_TRUE(alone->Entries.empty());
}

}  // namespace
}  // namespace quillon
