/*
 * Tests the base action's defaults, derived texts, identity, child lists, published properties,
 * cloning and destruction. It also supplies the class registrations of TTestAction and
 * TRecordingAction, whose declarations come from a header. Most tests build single actions with
 * NewAction, while the tree tests share the BaseActionTree fixture, which sets up a root, a group
 * and three leaves. Calls that an action makes to its run are read back from a TFakeActionContext,
 * and values are looked up through the class information as well as through the getters. Cloning
 * needs the test classes registered first, so the clone tests begin that step before they call
 * CloneAction.
 */
#include "core/actions/base_action.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/actions/breakpoint_interfaces.h"
#include "core/actions/fake_action_context.h"
#include "core/actions/test_actions.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/serialization/rtti.h"
#include "core/utils/global_error.h"

namespace quillon {

namespace testing {
// Publishes the two fields under the names Text and Count, which is how FindProperty reaches them.
// The clone test expects both values in the copy.
QUILLON_IMPLEMENT_CLASS(TTestAction) {
  c.Property("Text", &TTestAction::FText);
  c.Property("Count", &TTestAction::FCount).Default(0);
}
QUILLON_IMPLEMENT_CLASS(TRecordingAction) {}
// An asynchronous group, and an action that must not run under one.
class TTestAsyncAction : public TTestAction {
  QUILLON_ACTION(TTestAsyncAction, TTestAction)
 public:
  // The type is all that sets this class apart from TTestAction, so it is what IsUnderAsync and
  // CanMoveTo have to go by.
  TKWActionType GetActionType() override { return atAsyncAction; }
};
QUILLON_IMPLEMENT_CLASS(TTestAsyncAction) {}

// Refuses to run below an asynchronous group. CanMoveTo must respect that for this action and for
// a group that holds it.
class TTestSyncOnlyAction : public TTestAction {
  QUILLON_ACTION(TTestSyncOnlyAction, TTestAction)
 public:
  bool CanRunUnderAsync() override { return false; }
};
QUILLON_IMPLEMENT_CLASS(TTestSyncOnlyAction) {}
}  // namespace testing

namespace {

using testing::NewAction;
using testing::TTestAction;

TEST(BaseAction, ConstructionDefaults) {
  auto action = NewAction();
  EXPECT_TRUE(action->GetEnabled());
  EXPECT_FALSE(action->GetFiltered());
  EXPECT_EQ(action->GetActionStatus(), bsReady);
  EXPECT_EQ(action->GetMaxRetryAttempts(), 0u);
  EXPECT_EQ(action->GetRetryPauseInterval(), 1000u);
  EXPECT_TRUE(action->GetExpandActionLogTitle());
  // Until an ID is reset, the original ID and the current one are the same.
  EXPECT_EQ(action->GetOriginalActionID(), action->GetObjectID());
  EXPECT_EQ(action->GetActionType(), atStandardAction);
  // An action without a parent counts as a root.
  EXPECT_TRUE(action->GetIsRootAction());
  EXPECT_EQ(action->GetDefaultPropertyName(), "Description");
  EXPECT_EQ(action->GetHelpTopicID(), -1);
  EXPECT_FALSE(action->GetCanTerminate());
}

TEST(BaseAction, ClassLevelAnswersReachInstancesThroughTheirClass) {
  auto action = NewAction();
  EXPECT_EQ(action->InternalGetActionName(), "Test Action");
  EXPECT_EQ(action->GetActionClass().ActionKeywords(), "test,probe");
  EXPECT_EQ(action->GetActionClass().ClassName(), "TTestAction");
  EXPECT_EQ(TKWAction().InternalGetActionName(), "KilnworksAction");
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix and leaves the rest of the text open.
  EXPECT_EQ(TKWAction::GetCopyRight().rfind("Copyright (C) ", 0), 0u);
  EXPECT_FALSE(TKWAction::ScriptMethodsExposure().ExposePublished);
  EXPECT_TRUE(TKWAction::ScriptPropertiesExposure().ExposePublished);
  EXPECT_TRUE(TKWAction::ScriptPropertiesExposure().IsExcluded("OutputMonitors"));
  EXPECT_FALSE(TKWAction::ScriptPropertiesExposure().IsExcluded("Description"));
  const TPropertyInfo* name = TTestAction::StaticClass().FindProperty("ActionName");
  ASSERT_NE(name, nullptr);
  // The published property must give the same name as the direct call above, although it is read
  // through the class information.
  EXPECT_EQ(name->GetStr(*action), "Test Action");
}

TEST(BaseAction, PauseIntervalIsKeptAtFiveHours) {
  // Five hours are 5 * 60 * 60 * 1000 = 18,000,000 milliseconds. Larger values are cut to that
  // limit and not refused; the last row checks the top of the 32-bit range.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0}, {1000, 1000}, {18'000'000, 18'000'000}, {18'000'001, 18'000'000}, {20'000'000, 18'000'000},
      {0xFFFFFFFFu, 18'000'000}};
  auto action = NewAction();
  for (const auto& [given, kept] : cases) {
    action->SetPauseInterval(given);
    EXPECT_EQ(action->GetPauseInterval(), kept) << given;
  }
}

TEST(BaseAction, DescriptionMatchingTheAutomaticOneIsNotKept) {
  auto action = NewAction("one");
  const TPropertyInfo* description = TTestAction::StaticClass().FindProperty("Description");
  EXPECT_EQ(action->GetDescription(), "Test one");
  // IsStored tells whether a custom text is held. The automatic description, "Test " plus the text
  // field, is worked out on demand and not stored.
  EXPECT_FALSE(description->IsStored(*action));

  action->SetDescription("Mine");
  EXPECT_EQ(action->GetDescription(), "Mine");
  EXPECT_TRUE(description->IsStored(*action));

  // The automatic description in another case clears the custom one; the description then
  // follows the automatic one.
  action->SetDescription("test ONE");
  EXPECT_FALSE(description->IsStored(*action));
  action->FText = "two";
  // Had the text "test ONE" been kept as a custom description, it would still be shown here after
  // the field changed.
  EXPECT_EQ(action->GetDescription(), "Test two");
}

TEST(BaseAction, LogTitleEqualToTheDescriptionIsNotKept) {
  auto action = NewAction("one");
  const TPropertyInfo* title = TTestAction::StaticClass().FindProperty("ActionLogTitle");
  EXPECT_EQ(action->GetActionLogTitle(), "Test one");
  action->SetActionLogTitle("Test one");
  // A title equal to the current description is dropped, so nothing is left to store.
  EXPECT_FALSE(title->IsStored(*action));
  // Compared with case: a title differing only in case stays custom.
  action->SetActionLogTitle("TEST ONE");
  EXPECT_TRUE(title->IsStored(*action));
  EXPECT_EQ(action->GetActionLogTitle(), "TEST ONE");
  // An empty title also removes the custom one. After that the title follows the description,
  // which changes with the text field.
  action->SetActionLogTitle("");
  action->FText = "two";
  EXPECT_EQ(action->GetActionLogTitle(), "Test two");
}

TEST(BaseAction, LogTitleChangesReachTheRunOnlyWhileRunning) {
  auto action = NewAction("one");
  auto context = std::make_shared<TFakeActionContext>();
  // Gives the action its context. The status is still bsReady afterwards, so the first title below
  // is not passed on.
  action->StartAction(context);
  action->SetActionLogTitle("before running");
  action->SetActionStatus(bsRunning);
  // Equal to the description and so not kept as custom, but the running context must still hear of
  // it.
  action->SetActionLogTitle("Test one");
  action->SetActionLogTitle("while running");
  action->SetActionStatus(bsCompleted);
  action->EndAction(true);
  const auto titles = context->Records(TFakeActionContext::Call::SetActionLogTitle);
  // Three titles were set and two arrive: the one set before bsRunning is missing.
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].text, "Test one");
  EXPECT_EQ(titles[1].text, "while running");
  EXPECT_EQ(titles[1].action, action.get());
}

TEST(BaseAction, StatusTexts) {
  struct Row {
    TKWActionStatus status;
    int32_t runCount;
    const char* text;
  };
  // The run count shows only with bsCompleted and only from 2 upwards, so an error with a count of
  // 3 stays plain "Error". Both skipped statuses read alike, and the two removed ones give no
  // text.
  const Row rows[] = {
      {bsReady, 1, ""},
      {bsBreak, 1, "Paused"},
      {bsDoNotUseRemoved_CheckCondition, 1, ""},
      {bsRunning, 1, "Running"},
      {bsSkipped, 1, "Skipped"},
      {bsCompleted, 1, "Completed"},
      {bsCompleted, 2, "Completed x 2"},
      {bsCompleted, 3, "Completed x 3"},
      {bsError, 3, "Error"},
      {bsErrorIgnored, 1, "Error Ignored"},
      {bsDoNotUseRemoved_SwitchingList, 1, ""},
      {bsCompletedSkipped, 1, "Skipped"},
  };
  auto action = NewAction();
  for (const Row& row : rows) {
    // One action serves all rows, so the count has to be set anew each time or it would carry over
    // from the row before.
    action->SetRunCount(row.runCount);
    action->SetActionStatus(row.status);
    EXPECT_EQ(action->GetStatusText(), row.text) << row.status << " x" << row.runCount;
  }
}

TEST(BaseAction, InjectedActionFollowsStatusRunCountAndReset) {
  auto action = NewAction();
  auto injected = NewAction();
  action->Inject(injected);
  // Set on the outer action after the injection; the injected one must take over both the status
  // and the run count.
  action->SetActionStatus(bsError);
  action->SetRunCount(4);
  EXPECT_EQ(injected->GetActionStatus(), bsError);
  EXPECT_EQ(injected->GetRunCount(), 4);
  // Set on the injected action alone, to show that the reset of the outer action clears it there
  // as well.
  injected->SetFiltered(true);
  action->ResetBuildStatus();
  EXPECT_EQ(injected->GetActionStatus(), bsReady);
  EXPECT_EQ(injected->GetRunCount(), 0);
  EXPECT_FALSE(injected->GetFiltered());
}

TEST(BaseAction, IdentityAcrossResetAndRestore) {
  auto action = NewAction();
  const std::string first = action->GetObjectID();
  action->ResetID();
  EXPECT_NE(action->GetObjectID(), first);
  // ResetID gives a new ID but remembers the first one as the original, which is what RestoreID
  // goes back to.
  EXPECT_EQ(action->GetOriginalActionID(), first);
  action->RestoreID();
  EXPECT_EQ(action->GetObjectID(), first);

  action->ResetAllIDs();
  EXPECT_NE(action->GetObjectID(), first);
  // ResetAllIDs replaces the original too, so the first ID is no longer known to the action.
  EXPECT_EQ(action->GetOriginalActionID(), action->GetObjectID());

  action->SetRunCount(3);
  // The instance ID is the object ID with the run count put directly behind it, here ending in
  // "3".
  EXPECT_EQ(action->GetInstanceID(), action->GetObjectID() + "3");
  action->SetObjectID("{X}");
  // With no other lock ID set in this test, the object ID is used.
  EXPECT_EQ(action->GetEffectiveLockID(), "{X}");
}

// Builds root > group > a, b, c anew for each test. The order of the SetParent calls decides the
// order of the children, and the expected lists below rely on it.
class BaseActionTree : public ::testing::Test {
 protected:
  BaseActionTree() {
    for (auto* child : {&a, &b, &c}) (*child)->SetParent(group);
    group->SetParent(root);
  }
  // Takes a snapshot of the direct children in index order. Comparing two such lists compares the
  // pointers, so equal names or texts do not count as a match.
  static std::vector<std::shared_ptr<IKWAction>> Children(const TKWAction& parent) {
    std::vector<std::shared_ptr<IKWAction>> out;
    for (int32_t i = 0; i < parent.GetChildActionCount(); ++i) out.push_back(parent.GetChildAction(i));
    return out;
  }
  using List = std::vector<std::shared_ptr<IKWAction>>;

  // These initialisers run before the constructor's body, so all five actions exist when it links
  // them.
  std::shared_ptr<TTestAction> root = NewAction("root");
  std::shared_ptr<TTestAction> group = NewAction("group");
  std::shared_ptr<TTestAction> a = NewAction("a");
  std::shared_ptr<TTestAction> b = NewAction("b");
  std::shared_ptr<TTestAction> c = NewAction("c");
};

TEST_F(BaseActionTree, MovesWithinTheChildren) {
  group->MoveChildBefore(c, a);
  EXPECT_EQ(Children(*group), (List{c, a, b}));
  // Taking c out of c, a, b moves b from index 2 to 1, and c then goes in at 2. An insert position
  // worked out before the removal would be off by one.
  group->MoveChildAfter(c, b);
  EXPECT_EQ(Children(*group), (List{a, b, c}));
  group->MoveChildAfter(a, b);
  EXPECT_EQ(Children(*group), (List{b, a, c}));
  // Nothing happens unless both are children.
  auto stranger = NewAction();
  group->MoveChildBefore(stranger, a);
  group->MoveChildBefore(a, stranger);
  // The root is the group's parent and not its child, so it is no valid target either.
  group->MoveChildAfter(c, root);
  EXPECT_EQ(Children(*group), (List{b, a, c}));
}

TEST_F(BaseActionTree, SiblingsAndParents) {
  EXPECT_EQ(b->GetPrevSibling(), a);
  EXPECT_EQ(b->GetNextSibling(), c);
  EXPECT_EQ(a->GetPrevSibling(), nullptr);
  EXPECT_EQ(c->GetNextSibling(), nullptr);
  EXPECT_EQ(root->GetNextSibling(), nullptr);
  EXPECT_TRUE(a->IsUnder(root));
  EXPECT_TRUE(a->IsSibling(c));
  EXPECT_TRUE(group->IsChild(a));
  // IsChild looks at direct children only, whereas IsUnder goes through any depth: a is under the
  // root without being its child.
  EXPECT_FALSE(root->IsChild(a));
  EXPECT_FALSE(root->IsUnder(a));
  // The root of an action list does not count as a parent.
  EXPECT_EQ(group->GetParentActionID(), "");
  EXPECT_EQ(group->GetParentInstanceID(), "");
  group->SetRunCount(2);
  EXPECT_EQ(a->GetParentActionID(), group->GetObjectID());
  // The parent's run count goes into the ID, not the child's own, which was left alone here.
  EXPECT_EQ(a->GetParentInstanceID(), group->GetObjectID() + "2");
}

TEST_F(BaseActionTree, SetParentMovesBetweenParents) {
  b->SetParent(root);
  EXPECT_EQ(Children(*group), (List{a, c}));
  // The moved action leaves its old parent's list and joins the new one at the end.
  EXPECT_EQ(Children(*root), (List{group, b}));
  EXPECT_EQ(b->GetParent(), root);
  // Null is the regular way to detach an action through SetParent, while InternalSetParent answers
  // null with an assertion.
  c->SetParent(nullptr);
  EXPECT_TRUE(c->GetIsRootAction());
  EXPECT_EQ(Children(*group), (List{a}));
  // Adding twice keeps one entry.
  group->AddChildAction(a);
  EXPECT_EQ(group->GetChildActionCount(), 1);
  EXPECT_THROW(a->InternalSetParent(nullptr), EAssertionFailed);
}

// A long list keeps an index of its children: every change in the middle of it must leave the
// answers the same as a search of the list would give.
TEST(BaseAction, LongChildListsAnswerAsShortOnesDo) {
  auto parent = NewAction("parent");
  std::vector<std::shared_ptr<IKWAction>> kids;
  for (int i = 0; i < 100; ++i) {
    kids.push_back(NewAction("kid"));
    // The list holds interface pointers, and SetParent is called on the class, hence the cast.
    std::dynamic_pointer_cast<TKWAction>(kids.back())->SetParent(parent);
  }
  // Checks both directions, from position to child and from child to position, so a stale index
  // shows up even when the list itself is right.
  auto expectOrder = [&](const std::vector<std::shared_ptr<IKWAction>>& order) {
    // A wrong count leaves the lambda here, before the loop asks for positions that do not exist.
    ASSERT_EQ(parent->GetChildActionCount(), int32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(parent->GetChildAction(int32_t(i)), order[i]);
      EXPECT_EQ(parent->GetChildActionIndexOf(order[i]), int32_t(i));
    }
  };
  expectOrder(kids);
  parent->AddChildAction(kids[50]);  // already there: kept once
  expectOrder(kids);
  EXPECT_EQ(std::dynamic_pointer_cast<TKWAction>(kids[10])->GetNextSibling(), kids[11]);

  // Bringing the last child to the front shifts the index of the other 99 by one. The rotation
  // does the same to the expected list.
  parent->MoveChildBefore(kids[99], kids[0]);
  std::rotate(kids.begin(), kids.end() - 1, kids.end());
  expectOrder(kids);
  // After the rotation kids[0] is the former last child, so this move restores the original order.
  parent->MoveChildAfter(kids[0], kids[99]);
  std::rotate(kids.begin(), kids.begin() + 1, kids.end());
  expectOrder(kids);

  // Down below the index's size and back up.
  auto removed = kids;
  // Removing from the front shifts all that remain, 80 times over, until 20 are left.
  while (kids.size() > 20) {
    parent->RemoveChildAction(kids.front());
    kids.erase(kids.begin());
  }
  expectOrder(kids);
  EXPECT_EQ(parent->GetChildActionIndexOf(removed[0]), -1);
  // These are the 80 children just removed. They go in behind the 20 that stayed, which brings the
  // list back to 100 in a new order.
  for (size_t i = 0; i < 80; ++i) {
    parent->AddChildAction(removed[i]);
    kids.push_back(removed[i]);
  }
  expectOrder(kids);
  parent->RemoveChildren();
  EXPECT_EQ(parent->GetChildActionIndexOf(removed[90]), -1);
  parent->AddChildAction(removed[90]);
  // It was at another position before the list was emptied, so an index entry left over from then
  // would give the wrong answer.
  EXPECT_EQ(parent->GetChildActionIndexOf(removed[90]), 0);

  // A cleared list forgets every child it had, however long it was.
  for (size_t i = 0; i < 40; ++i) parent->AddChildAction(removed[i]);
  // The list holds 41 children at this point: removed[90] and the 40 added in the loop.
  parent->Clear();
  EXPECT_EQ(parent->GetChildActionCount(), 0);
  EXPECT_EQ(parent->GetChildActionIndexOf(removed[5]), -1);
  parent->AddChildAction(removed[7]);
  EXPECT_EQ(parent->GetChildActionCount(), 1);
  EXPECT_EQ(parent->GetChildActionIndexOf(removed[7]), 0);
  EXPECT_EQ(parent->GetChildActionIndexOf(removed[5]), -1);
}

TEST_F(BaseActionTree, RunnableChildrenAndLookups) {
  a->SetEnabled(false);
  b->SetFiltered(true);
  // The disabled a and the filtered b are both passed over.
  EXPECT_EQ(group->GetFirstExcutableChildAction(), c);
  // The search may start at an action that cannot run itself; it goes on from its position.
  EXPECT_EQ(group->GetNextExcutableChildAction(a), c);
  EXPECT_EQ(group->GetNextExcutableChildAction(c), nullptr);

  // Lower case on purpose: the lookup by original ID has to ignore case. After ResetID below, b
  // carries this ID only as its original one.
  const std::string original = LowerAscii(b->GetOriginalActionID());
  b->ResetID();
  EXPECT_EQ(root->GetActionByOriginalID(original), b);
  EXPECT_EQ(root->GetActionByOriginalID("{none}"), nullptr);

  b->SetActionStatus(bsError);
  // The error sits two levels below the root and must still be found.
  EXPECT_TRUE(root->GetHasChildErrors());
  EXPECT_FALSE(c->GetHasChildErrors());

  group->SetHideActionFromLog(true);
  // Hiding works downwards: the child is hidden with its group, the root above is not.
  EXPECT_TRUE(a->IsHiddenFromLog());
  EXPECT_FALSE(root->IsHiddenFromLog());
}

TEST(BaseAction, MovesUnderAnAsynchronousGroupRespectTheWholeSubtree) {
  auto root = NewAction();
  auto async = NewAction<testing::TTestAsyncAction>();
  auto inside = NewAction();
  async->SetParent(root);
  inside->SetParent(async);
  auto plain = NewAction();
  auto group = NewAction();
  auto banned = NewAction<testing::TTestSyncOnlyAction>();
  banned->SetParent(group);

  EXPECT_TRUE(inside->IsUnderAsync());
  EXPECT_FALSE(root->IsUnderAsync());
  EXPECT_TRUE(plain->CanMoveTo(async));
  // The target is a plain action, but it stands below the asynchronous group, so a move there has
  // to obey the same rule.
  EXPECT_TRUE(plain->CanMoveTo(inside));
  // The group could run there on its own; the action it holds could not, and that rules out the
  // whole move.
  EXPECT_FALSE(group->CanMoveTo(inside));
  EXPECT_FALSE(banned->CanMoveTo(async));
  EXPECT_TRUE(group->CanMoveTo(root));
}

TEST(BaseAction, HiddenReadOnlyAndNonSearchProperties) {
  auto action = NewAction();
  TStringList hidden;
  action->GetHiddenProperties(hidden);
  // Compared as one text, so the order of the names matters as well as the names.
  EXPECT_EQ(hidden.CommaText(),
            "ActionTypeID,NodeCollapsed,ChildActionCount,IsAction,ActionTextColor,ImpersonateToken,ImpersonateUser,"
            "ImpersonateUsername,ImpersonatePassword,ImpersonateUseNetCredOnly,ActionDescription,InstanceID,"
            "OutputMonitors,Password");
  TStringList readOnly, nonSearch;
  action->GetReadOnlyProperties(readOnly);
  action->GetNonSearchProperties(nonSearch);
  EXPECT_EQ(readOnly.CommaText(), "ActionPackage");
  EXPECT_EQ(nonSearch.CommaText(), "ActionName,Password,EncryptedPassword,Cookie");
}

TEST(BaseAction, PropertyAliasesEndWithTheActionsSection) {
  auto action = NewAction();
  TStringList aliases;
  // An entry from an earlier use must be gone afterwards: the first line below has to be the
  // section heading.
  aliases.Add("left over");
  action->GetPropertyAlias(aliases);
  ASSERT_GT(aliases.Count(), 3);
  EXPECT_EQ(aliases[0], "[Behaviour]");
  EXPECT_EQ(aliases.Values("SuppressStatusMessages"), "Suppress Log Messages");
  EXPECT_EQ(aliases.Values("MaxRetryAttempts"), "Retry Attempts");
  EXPECT_EQ(aliases[aliases.Count() - 2], "ActionComment=Comment");
  // The last section is headed by the action's display name, not by its class name.
  EXPECT_EQ(aliases[aliases.Count() - 1], "[Test Action]");
  TStringList help;
  action->GetPropertyHelp(help);
  EXPECT_EQ(help.Values("Enabled"), "Enables/Disables the Action");
  // The help text has a blank line in it, written with CR LF pairs.
  EXPECT_NE(help.Values("Description").find("action.\r\n\r\nClear this"), std::string::npos);
}

TEST(BaseAction, CodeCompletionLeavesOutEditorState) {
  auto action = NewAction();
  const TClassInfo& info = TTestAction::StaticClass();
  // Enabled is left out as well, although the table of published properties below treats it as an
  // ordinary stored and writable one.
  for (const char* name : {"NodeCollapsed", "ActionTypeID", "Enabled"}) {
    EXPECT_FALSE(action->ShowInCodeComplete(*info.FindProperty(name))) << name;
  }
  for (const char* name : {"Description", "Text", "PauseInterval"}) {
    EXPECT_TRUE(action->ShowInCodeComplete(*info.FindProperty(name))) << name;
  }
}

TEST(BaseAction, PublishedPropertiesAndTheirDefaults) {
  auto action = NewAction();
  const TClassInfo& info = TTestAction::StaticClass();
  struct Row {
    const char* name;
    // No value means that the property has no declared default, which is different from a default
    // of 0.
    std::optional<int64_t> defaultValue;
    bool stored;
    bool writable;
  };
  // Stored and writable are independent of each other: InstanceID is stored but cannot be written,
  // while ActionDescription can be written but is not stored.
  const Row rows[] = {
      {"Enabled", 1, true, true},           {"PauseInterval", 0, true, true},
      {"RetryPauseInterval", 1000, true, true}, {"ExpandActionLogTitle", 1, true, true},
      {"NodeCollapsed", std::nullopt, false, true}, {"ActionDescription", std::nullopt, false, true},
      {"InstanceID", std::nullopt, true, false},    {"ChildActionCount", std::nullopt, true, false},
      {"ErrorCount", std::nullopt, true, false},    {"ID", std::nullopt, true, true},
  };
  for (const Row& row : rows) {
    const TPropertyInfo* p = info.FindProperty(row.name);
    ASSERT_NE(p, nullptr) << row.name;
    EXPECT_EQ(p->Default(), row.defaultValue) << row.name;
    EXPECT_EQ(p->IsStored(*action), row.stored) << row.name;
    EXPECT_EQ(p->IsWritable(), row.writable) << row.name;
  }
  EXPECT_TRUE(info.FindProperty("ActionTextColor")->SerializeIfForced());
  EXPECT_EQ(info.FindProperty("LogToVariable")->TypeName(), "TVariableName");
  // The automatic description cannot be written.
  info.FindProperty("ActionDescription")->SetStr(*action, "ignored");
  // The write is accepted and dropped. This action has no text, so the automatic description ends
  // after "Test ".
  EXPECT_EQ(action->GetDescription(), "Test ");
}

// A breakpoint that only remembers its action ID and whether it is a clone.
class FakeBreakPoint : public IActionBreakPoint {
 public:
  std::string GetActionID() const override { return actionID; }
  void SetActionID(const std::string& value) override { actionID = value; }
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  std::string GetCondition() const override { return {}; }
  void SetCondition(const std::string&) override {}
  std::string GetConditionLang() const override { return {}; }
  void SetConditionLang(const std::string&) override {}
  uint32_t GetPassCount() const override { return passCount; }
  void SetPassCount(uint32_t value) override { passCount = value; }
  void Reset() override {}
  // The copy takes over the pass count but starts with an empty action ID, since it is meant for
  // another action.
  std::shared_ptr<IActionBreakPoint> Clone() const override {
    auto copy = std::make_shared<FakeBreakPoint>();
    copy->passCount = passCount;
    return copy;
  }
  bool Evaluate(const std::shared_ptr<IKWAction>&) override { return true; }

  std::string actionID;
  uint32_t passCount = 0;
};

TEST_F(BaseActionTree, CloneWithNewIDsKeepsTheSourceAsOriginal) {
  // Covers different kinds of state: fields of the subclass, a custom description, a base property
  // and breakpoints on two levels.
  group->FText = "copied";
  group->FCount = 7;
  group->SetDescription("custom");
  group->SetPauseInterval(250);
  auto bp = std::make_shared<FakeBreakPoint>();
  bp->passCount = 3;
  group->AssignBreakPoint(bp);
  auto childBp = std::make_shared<FakeBreakPoint>();
  childBp->passCount = 5;
  b->AssignBreakPoint(childBp);

  testing::RegisterTestActionsForCloning();
  auto cloned = group->CloneAction(true, nullptr, true);
  auto* copy = dynamic_cast<TTestAction*>(cloned.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetObjectID(), group->GetObjectID());
  EXPECT_EQ(copy->GetOriginalActionID(), group->GetObjectID());
  // The source's original ID equals its own ID, yet nothing is found: the search covers what is
  // below the action and not the action itself.
  EXPECT_EQ(group->GetActionByOriginalID(group->GetObjectID()), nullptr);
  EXPECT_EQ(copy->FText, "copied");
  EXPECT_EQ(copy->FCount, 7);
  EXPECT_EQ(copy->GetDescription(), "custom");
  EXPECT_EQ(copy->GetPauseInterval(), 250u);
  // The copy stands alone and is not filed under the source's parent.
  EXPECT_EQ(copy->GetParent(), nullptr);
  ASSERT_EQ(copy->GetChildActionCount(), 3);
  // The child at index 1 must be the copy of b, so the order of the children is kept.
  auto* copyOfB = dynamic_cast<TTestAction*>(copy->GetChildAction(1).get());
  EXPECT_EQ(copyOfB->FText, "b");
  EXPECT_NE(copyOfB->GetObjectID(), b->GetObjectID());
  EXPECT_EQ(copy->GetActionByOriginalID(b->GetObjectID()), copy->GetChildAction(1));
  // Breakpoints are cloned, not shared.
  ASSERT_NE(copy->GetBreakPoint(), nullptr);
  EXPECT_NE(copy->GetBreakPoint(), bp);
  EXPECT_EQ(copy->GetBreakPoint()->GetPassCount(), 3u);
  ASSERT_NE(copyOfB->GetBreakPoint(), nullptr);
  EXPECT_EQ(copyOfB->GetBreakPoint()->GetPassCount(), 5u);
  // The action a had no breakpoint, and its copy must not gain one.
  EXPECT_EQ(dynamic_cast<TTestAction*>(copy->GetChildAction(0).get())->GetBreakPoint(), nullptr);
}

TEST_F(BaseActionTree, CloneWithoutChildrenOrNewIDs) {
  testing::RegisterTestActionsForCloning();
  auto cloned = group->CloneAction(false, nullptr, false);
  auto* copy = dynamic_cast<TTestAction*>(cloned.get());
  ASSERT_NE(copy, nullptr);
  // With the last argument false the copy shares the source's ID, so the two cannot be told apart
  // by it.
  EXPECT_EQ(copy->GetObjectID(), group->GetObjectID());
  EXPECT_EQ(copy->GetChildActionCount(), 0);
  EXPECT_EQ(group->GetChildActionCount(), 3);
}

TEST(BaseAction, DestroyingARunningActionIsReportedNotThrown) {
  // Static, so that the lambda below can reach it without a capture. It outlives the test, which
  // is why it is cleared before use.
  static std::vector<std::string> reported;
  reported.clear();
  const TGlobalErrorReportingProc sink{[](void*, const std::string& text) { reported.push_back(text); }, nullptr};
  AssignGlobalErrorReportingProcedure(sink);
  std::string id;
  {
    // The inner block drops the last reference while the status is still bsRunning and the
    // reporting procedure is still in place.
    auto action = NewAction();
    id = action->GetObjectID();
    action->SetActionStatus(bsRunning);
  }
  {
    // A finished action must not be reported; the count of one below depends on it.
    auto finished = NewAction();
    finished->SetActionStatus(bsCompleted);
  }
  // Removed before the checks, because a failing ASSERT leaves the test at once and would keep the
  // procedure installed for later tests.
  RemoveGlobalErrorReportingProcedure(sink);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find(id), std::string::npos);
  EXPECT_NE(reported[0].find("destroyed while running"), std::string::npos);
}

TEST(BaseAction, CanTerminateCallbackSeesChangesOnly) {
  auto action = NewAction();
  std::vector<bool> seen;
  action->SetCanTerminateChanged([&](bool value) { seen.push_back(value); });
  action->SetCanTerminate(true);
  action->SetCanTerminate(true);
  action->SetCanTerminate(false);
  // Three calls but two entries: the second true changes nothing and is not reported.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace quillon
