/*
 * Exercises the stack and queue actions on a fake project that holds one list of each kind, from
 * single pushes and pops up to waiting and parallel use. Make ties an action to the project and to
 * a list by name, and Run takes it through start, execute and end while a context records the
 * messages. Tests then compare those messages, the variables the action wrote and the list object
 * itself, which the fixture shares with the project. The waiting tests need an asynchronous
 * context, since a pop outside a parallel group does not wait. The last test checks the
 * registration of the action types and uses no fixture.
 */
#include "core/actions/lists/list_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "core/actions/action_service.h"
#include "core/actions/lists/list_object.h"
#include "core/actions/lists/list_registry.h"
#include "core/actions/action_type_data.h"
#include "core/base/variant.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"
#include "core/actions/fake_action_context.h"
#include "core/base/fake_wait_clock.h"
#include "core/project/fake_project.h"
#include "core/serialization/fake_project_objects.h"

namespace quillon {
namespace {

// A project root that actions find through their root object.
class TProjectRoot : public TSerializableObject, public testing::FakeProject {};

// A run context whose actions run inside a parallel group.
class TAsyncContext : public TFakeActionContext {
 public:
  // This answer is what lets a pop with a wait time wait at all.
  bool GetIsAsync() override { return true; }
};

class ListActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_ = std::make_shared<testing::TFakeProjectObjects>();
    project_ = std::make_shared<TProjectRoot>();
    // The lists live in this service, so it must be attached to the project for an action to find
    // them by name.
    project_->SetProjectObjectService(objects_);
    variables_ = std::make_shared<TVariableNamespace>();
    // OUT and ITEM are created up front because the actions store their results in them.
    variables_->AddVariable("OUT", "", TVariableType::btString, "", "", false, false, false, "", "");
    variables_->AddVariable("ITEM", "", TVariableType::btString, "", "", false, false, false, "", "");
    project_->SetVariables(variables_);
    queue_ = AddList("Jobs", ltQueue);
    stack_ = AddList("Piles", ltStack);
  }

  // The project's service and the caller share the same list object. Tests can therefore prepare
  // or inspect the list directly, without going through an action.
  std::shared_ptr<TKWListObject> AddList(const std::string& name, TKWListType kind) {
    auto list = std::make_shared<TKWListObject>();
    list->SetName(name);
    list->SetListType(kind);
    objects_->objects.push_back(list);
    return list;
  }

  template <class A>
  std::shared_ptr<A> Make(const std::string& listName) {
    // The root object leads the action to the project, its variables and its lists; the name picks
    // the list.
    auto action = std::make_shared<A>();
    action->SetRootObject(project_);
    action->SetListName(listName);
    return action;
  }

  // Runs the action once through the run cycle; the context records what it logged.
  bool Run(TKWAction& action, const std::shared_ptr<TFakeActionContext>& context) {
    action.StartAction(context);
    const bool result = action.DoExecute();
    action.EndAction(result);
    return result;
  }
  // Replaces context_ on every run, so context_->Messages() covers the latest action only. The
  // overload that takes a context leaves context_ alone.
  bool Run(TKWAction& action) { return Run(action, context_ = std::make_shared<TFakeActionContext>()); }

  std::string Variable(const std::string& name) { return variables_->GetVariableValue(name).ToString(); }

  std::shared_ptr<testing::TFakeProjectObjects> objects_;
  std::shared_ptr<TProjectRoot> project_;
  std::shared_ptr<TVariableNamespace> variables_;
  std::shared_ptr<TKWListObject> queue_, stack_;
  std::shared_ptr<TFakeActionContext> context_;
};

TEST_F(ListActionsTest, PushAndPopFollowTheListKind) {
  // The same three pushes run against both kinds: the queue returns a b c, the stack c b a.
  for (auto [name, expected] : {std::pair{"Jobs", "a b c "}, std::pair{"Piles", "c b a "}}) {
    for (const char* item : {"a", "b", "c"}) {
      auto push = Make<TKWListPushAction>(name);
      push->Item = item;
      ASSERT_TRUE(Run(*push));
      EXPECT_EQ(context_->Messages().back(), std::string("Information: Pushed: ") + item);
    }
    std::string popped;
    for (int i = 0; i < 3; ++i) {
      auto pop = Make<TKWListPopAction>(name);
      pop->SaveToVariable = "OUT";
      ASSERT_TRUE(Run(*pop));
      popped += Variable("OUT") + " ";
    }
    EXPECT_EQ(popped, expected) << name;
  }
}

// An item pushed from a password stays a secret: the pop, the peek and the log of the items,
// each in a later step, mask it and store it marked.
TEST_F(ListActionsTest, AnItemMadeFromAPasswordStaysSecret) {
  // The value is a marker that the checks below look for in each message.
  variables_->AddVariable("PASS", "", TVariableType::btPassword, "", "canary42", false, false, false, "", "");
  auto push = Make<TKWListPushAction>("Jobs");
  push->Item = "i-%PASS%";
  // The item becomes a secret through the expansion of PASS, not through its own text.
  push->ExpandVars = true;
  ASSERT_TRUE(Run(*push));
  auto log = Make<TKWListLogItemsAction>("Jobs");
  ASSERT_TRUE(Run(*log));
  // Copied now, because the next Run replaces the context.
  const std::string logged = context_->Messages().back();
  auto peek = Make<TKWListPeekAction>("Jobs");
  peek->SaveToVariable = "ITEM";
  ASSERT_TRUE(Run(*peek));
  const std::string peeked = context_->Messages().back();
  auto pop = Make<TKWListPopAction>("Jobs");
  pop->SaveToVariable = "OUT";
  ASSERT_TRUE(Run(*pop));
  // Masking concerns the messages only: the variable receives the real text.
  EXPECT_EQ(Variable("OUT"), "i-canary42");
  for (const char* name : {"OUT", "ITEM"}) {
    std::shared_ptr<IVariable> variable;
    ASSERT_TRUE(variables_->TryResolveVariable(name, variable));
    // The mark travels with the value, so a variable of ordinary type is known to hold a secret
    // afterwards.
    EXPECT_TRUE(variable->GetHoldsSecret()) << name;
  }
  for (const std::string& message : {logged, peeked, context_->Messages().back()}) {
    EXPECT_EQ(message.find("canary42"), std::string::npos) << message;
  }
  // The whole item is masked, including the harmless prefix "i-".
  EXPECT_EQ(context_->Messages().back(), "Information: Item popped: *****");

  // A cleared list holds no secret any more.
  queue_->ClearList();
  // The same push action is used again, this time with text that needs no expansion, to show that
  // the mark belonged to the old item and not to the list or the action.
  push->Item = "plain";
  push->ExpandVars = false;
  ASSERT_TRUE(Run(*push));
  ASSERT_TRUE(Run(*pop));
  std::shared_ptr<IVariable> out;
  ASSERT_TRUE(variables_->TryResolveVariable("OUT", out));
  EXPECT_FALSE(out->GetHoldsSecret());
}

TEST_F(ListActionsTest, PushTextsAndMultipleItems) {
  auto push = Make<TKWListPushAction>("Jobs");
  push->Item = "012345678901234567890123456789";
  ASSERT_TRUE(Run(*push));
  // The item has 30 characters; the message shows the first 20 and three dots.
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Pushed: 01234567890123456789..."});

  // Three lines, of which the middle one is empty. The message counts all three, while the queue
  // then holds the long item from above, a and b.
  push->Item = "a\r\n\r\nb";
  push->AddMultipleItems = true;
  ASSERT_TRUE(Run(*push));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Pushed: 3 items"});
  EXPECT_EQ(queue_->GetCount(), 3);  // the empty line is not pushed

  // ITEM is made empty, so the item text %ITEM% is not empty itself but expands to nothing.
  variables_->SetVariableValue("ITEM", TVariant(std::string()));
  push->Item = "%ITEM%";
  push->AddMultipleItems = false;
  ASSERT_TRUE(Run(*push));  // empty after expansion: success, nothing pushed
  EXPECT_EQ(queue_->GetCount(), 3);
  EXPECT_TRUE(context_->Messages().empty());
}

TEST_F(ListActionsTest, PopPeekAndCountReportInTheirWords) {
  // Stored as plain text, since Push on the list object expands nothing; any expansion happens
  // when an action reads the item.
  queue_->Push("%ITEM%");
  variables_->SetVariableValue("ITEM", TVariant(std::string("expanded")));
  auto peek = Make<TKWListPeekAction>("Jobs");
  peek->ExpandVars = true;
  peek->SaveToVariable = "OUT";
  ASSERT_TRUE(Run(*peek));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Item peeked: expanded"});
  EXPECT_EQ(Variable("OUT"), "expanded");

  auto count = Make<TKWListGetCountAction>("Jobs");
  count->SaveToVariable = "OUT";
  ASSERT_TRUE(Run(*count));
  // Still one item: the peek has not removed it.
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Items in Queue: 1"});
  EXPECT_EQ(Variable("OUT"), "1");

  auto pop = Make<TKWListPopAction>("Jobs");
  ASSERT_TRUE(Run(*pop));
  // This pop did not ask for expansion, so the stored text comes out as it is. It also shows that
  // the peek expanded a copy and left the item unchanged.
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Item popped: %ITEM%"});
  // The queue is empty now. Both actions log the general failure first and the reason after it,
  // and only the text of the pop ends with a full stop.
  EXPECT_FALSE(Run(*pop));
  EXPECT_EQ(context_->Messages(),
            (std::vector<std::string>{"Error: Pop operation failed", "Error: No items in the list."}));
  EXPECT_FALSE(Run(*peek));
  EXPECT_EQ(context_->Messages(),
            (std::vector<std::string>{"Error: Peek operation failed", "Error: No items in the list"}));
}

TEST_F(ListActionsTest, MissingListsAndNamesFail) {
  auto unnamed = Make<TKWListClearAction>("");
  EXPECT_FALSE(Run(*unnamed));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: List name is not set"});
  // A name that matches no list is an error of its own, apart from the empty name above.
  auto missing = Make<TKWListClearAction>("Nowhere");
  EXPECT_FALSE(Run(*missing));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: List object not found: Nowhere"});
  // The kind is unknown without a list, so the description falls back to the neutral words. With a
  // list it names Stack or Queue and the list.
  EXPECT_EQ(missing->GetDescription(), "Stack/Queue Clear");
  EXPECT_EQ(Make<TKWListClearAction>("Piles")->GetDescription(), "Clear Stack [Piles]");
  EXPECT_EQ(Make<TKWListContainsAction>("Jobs")->GetDescription(), "Queue Contains [Jobs]");
}

TEST_F(ListActionsTest, InsertExpandsItsIndexAndRefusesBadOnes) {
  stack_->Push("a");
  auto insert = Make<TKWListInsertAction>("Piles");
  insert->Item = "first";
  insert->Index = "0";
  ASSERT_TRUE(Run(*insert));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Added (at index 0): first"});
  // Index 0 of a stack is its top: the inserted item is the next one Peek returns, ahead of the
  // one pushed before.
  EXPECT_EQ(stack_->Peek(), "first");

  struct Case {
    std::string index;
    std::vector<std::string> messages;
  };
  // An empty index is refused at once, a text fails in the conversion to a number, and 5 is a
  // valid number but lies outside a list of two items. The last two log a general line and then
  // the cause.
  const Case cases[] = {
      {"", {"Error: Index to insert is empty"}},
      {"x", {"Error: Invalid index: x", "Error: 'x' is not a valid integer value"}},
      {"5", {"Error: Stack operation failed:", "Error: List index out of bounds (5)"}},
  };
  for (const Case& c : cases) {
    insert->Index = c.index;
    EXPECT_FALSE(Run(*insert)) << c.index;
    EXPECT_EQ(context_->Messages(), c.messages) << c.index;
  }
  // None of the refused inserts changed the list.
  EXPECT_EQ(stack_->GetCount(), 2);
}

TEST_F(ListActionsTest, EmptinessAndContainsFollowTheirFailConditions) {
  struct EmptyCase {
    TListEmptyFailCondition condition;
    bool fill, result;
    std::string message;
  };
  // Both fail conditions are tried with a filled and with an empty queue. The message is
  // informational even where the action fails, unlike that of the contains action below.
  const EmptyCase empties[] = {
      {lfFailIfEmpty, false, false, "Information: Queue is empty"},
      {lfFailIfEmpty, true, true, "Information: Queue is not empty"},
      {lfFailIfNotEmpty, true, false, "Information: Queue is not empty"},
      {lfFailIfNotEmpty, false, true, "Information: Queue is empty"},
      {lfDontFail, true, true, "Information: Queue is not empty"},
  };
  for (const EmptyCase& c : empties) {
    // The queue is shared by all rows, so each starts from an empty one.
    queue_->ClearList();
    if (c.fill) queue_->Push("x");
    auto action = Make<TKWListIsEmptyAction>("Jobs");
    action->FailIfCondition = c.condition;
    action->SaveToVariable = "OUT";
    EXPECT_EQ(Run(*action), c.result) << c.message;
    EXPECT_EQ(context_->Messages(), std::vector<std::string>{c.message});
    // The variable receives whether the queue is empty, also when the action fails.
    EXPECT_EQ(variables_->GetVariableValue("OUT").ToBoolean(), !c.fill);
  }

  struct ContainsCase {
    TListContainsFailCondition condition;
    std::string value;
    bool result;
    std::string message;
  };
  queue_->ClearList();
  queue_->Push("Alpha");
  // The queue holds "Alpha", and alpha and ALPHA both match it, so case is ignored. The message
  // repeats the value as it was asked for, and it is an error only where the condition makes the
  // action fail.
  const ContainsCase contains[] = {
      {lcFailIfContains, "alpha", false, "Error: Queue contains : alpha"},
      {lcFailIfContains, "beta", true, "Information: Queue does not contain : beta"},
      {lcFailIfNotContains, "ALPHA", true, "Information: Queue contains : ALPHA"},
      {lcFailIfNotContains, "beta", false, "Error: Queue does not contain : beta"},
      {lcDontFail, "beta", true, "Information: Queue does not contain : beta"},
      {lcDontFail, "alpha", true, "Information: Queue contains : alpha"},
  };
  for (const ContainsCase& c : contains) {
    auto action = Make<TKWListContainsAction>("Jobs");
    action->FailIfCondition = c.condition;
    action->ContainsValue = c.value;
    action->SaveToVariable = "OUT";
    EXPECT_EQ(Run(*action), c.result) << c.message;
    EXPECT_EQ(context_->Messages(), std::vector<std::string>{c.message});
    // The expected answer is read from the message: without "does not" in it the value was found,
    // and OUT must be true.
    EXPECT_EQ(variables_->GetVariableValue("OUT").ToBoolean(), c.message.find("does not") == std::string::npos);
  }
}

TEST_F(ListActionsTest, LogAndClear) {
  queue_->AddListItems("one\ntwo");
  auto log = Make<TKWListLogItemsAction>("Jobs");
  ASSERT_TRUE(Run(*log));
  // The items go in separated by a line feed but are logged with a carriage return and line feed
  // after each, the last one included.
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: one\r\ntwo\r\n"});
  auto clear = Make<TKWListClearAction>("Jobs");
  ASSERT_TRUE(Run(*clear));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Queue cleared"});
  EXPECT_TRUE(queue_->IsEmpty());
}

TEST_F(ListActionsTest, WaitingPopOnlyInsideAParallelGroup) {
  auto pop = Make<TKWListPopAction>("Jobs");
  // Far longer than the producer's delay, so the waiting pop below has time to spare.
  pop->WaitTime = 5;
  pop->SaveToVariable = "OUT";
  // The message is the one of an empty list, not of a timeout, although a wait time is set.
  EXPECT_FALSE(Run(*pop));  // outside a group: fails at once
  EXPECT_EQ(context_->Messages().back(), "Error: No items in the list.");

  auto async = std::make_shared<TAsyncContext>();
  std::thread producer([&] {
    // Gives the pop time to begin its wait before anything arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    queue_->Push("");  // an empty item counts as none
    queue_->Push("late");
  });
  EXPECT_TRUE(Run(*pop, async));
  producer.join();
  EXPECT_EQ(Variable("OUT"), "late");
  // The empty item is not left behind either.
  EXPECT_TRUE(queue_->IsEmpty());
}

TEST_F(ListActionsTest, WaitingPopTimesOutAndEndsOnAStop) {
  auto pop = Make<TKWListPopAction>("Jobs");
  pop->WaitTime = 2;
  // The wait is measured on this clock, so the test can check the time waited without spending it.
  auto clock = std::make_shared<TFakeWaitClock>();
  pop->SetWaitClock(clock);
  auto async = std::make_shared<TAsyncContext>();
  EXPECT_FALSE(Run(*pop, async));
  EXPECT_EQ(clock->Seconds(), 2);  // 200 slices of 10 ms, none slept for real
  // Read from the context passed in, as this form of Run does not set context_.
  const auto messages = async->Messages();
  // Guards the index of the last two messages, the only ones compared.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "Error: Pop operation failed");
  EXPECT_EQ(messages.back(), "Error: Timeout occured while waiting on the list");

  pop->WaitTime = -1;  // waits for an item or a stop
  // Back to the real clock, because the stop comes from another thread after a real delay.
  pop->SetWaitClock(SystemWaitClock());
  async = std::make_shared<TAsyncContext>();
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pop->StopSignalled();
  });
  const auto start = std::chrono::steady_clock::now();
  pop->StartAction(async);
  const bool result = pop->DoExecute();
  pop->EndAction(result);
  stopper.join();
  EXPECT_FALSE(result);  // a stopped run fails
  // Nothing but the stop can end this wait, so the limit checks that the pop notices it promptly;
  // 5 seconds leave ample room above the 100 ms delay.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Producers and consumers through the actions: every item comes out exactly once, and the
// project-object lock keeps each operation whole.
TEST_F(ListActionsTest, ParallelPushAndPopMoveEachItemOnce) {
  // Four producers and four consumers move 4 times 2500, that is 10000 items.
  constexpr int kThreads = 4, kPerThread = 2500;
  std::mutex lock;
  std::multiset<std::string> seen;
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because the loop goes on changing t while the
    // threads run.
    threads.emplace_back([&, t] {
      // Each thread has its own context and action. The short form of Run would make all of them
      // write to the fixture's context_.
      auto context = std::make_shared<TFakeActionContext>();
      auto push = Make<TKWListPushAction>("Jobs");
      push->ExpandVars = false;
      for (int i = 0; i < kPerThread; ++i) {
        // Thread and counter make each item unique, such as 2:17, so one that came out twice could
        // be recognised.
        push->Item = std::to_string(t) + ":" + std::to_string(i);
        ASSERT_TRUE(Run(*push, context));
        // Emptied after each push, so the messages of 2500 runs do not pile up.
        context->Clear();
      }
    });
    threads.emplace_back([&] {
      auto context = std::make_shared<TFakeActionContext>();
      auto pop = Make<TKWListPopAction>("Jobs");
      // A pop on an empty queue just fails, and the loop tries again. Only successful pops are
      // counted, so the consumers end once all 10000 items have been taken.
      while (taken.load() < kThreads * kPerThread) {
        if (Run(*pop, context)) {
          taken.fetch_add(1);
          // The message contains the popped item and stands in for it, so no variable has to be
          // shared between the consumers.
          const std::string line = context->Messages().back();
          // The multiset is shared by the consumers and needs the lock; after the joins it is read
          // without one.
          std::lock_guard guard(lock);
          seen.insert(line);
        }
        context->Clear();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // The multiset keeps duplicates, so its size is the number of pops. Comparing it with a set of
  // the same lines then shows that no item came out twice.
  EXPECT_EQ(seen.size(), size_t(kThreads * kPerThread));
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
}

TEST(ListActionsRegistration, RegistersTheNineTypesInOrder) {
  // Registering the types a second time throws, which only means that the work is already done.
  try {
    action_service::RegisterTypes();  // another suite of this process may have done it
  } catch (const EIoCException&) {
  }
  RegisterListActions();
  auto categories = Supports<ICoreActionServiceEx>(ActionService())->GetCategories();
  std::vector<std::string> names;
  for (const auto& category : categories) {
    // Other categories may be registered in this process, so only the one for lists is looked at.
    if (category->GetName() != "Stacks & Queues") continue;
    for (const auto& info : category->GetActions()) names.push_back(info->GetDisplayName());
  }
  // Compared as a whole, so a missing, additional or moved type fails the test.
  EXPECT_EQ(names, (std::vector<std::string>{"Stack/Queue Log Items", "Stack/Queue Push Item", "Stack/Queue Pop",
                                             "Stack/Queue Peek", "Stack/Queue get Count", "Stack/Queue Insert item",
                                             "Stack/Queue is Empty", "Stack/Queue Clear", "Stack/Queue Contains"}));
}

}  // namespace
}  // namespace quillon
