#include "core/actions/objects/list_iterator_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/flowcontrol/exit_loop_action.h"
#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/actions/lists/list_object.h"
#include "core/actions/objects/list_define_action.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/fake_project.h"
#include "core/serialization/fake_project_objects.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

using flowtest::FlowTest;

class TListProject : public TSerializableObject, public testing::FakeProject {};

class ListIteratorTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    project_->SetProjectObjectService(objects_);
    project_->SetVariables(variables_);
    root_->SetRootObject(project_);
    Define("ITEM", TVariableType::btString, "");
    queue_ = AddList("Jobs", ltQueue);
  }
  std::shared_ptr<TKWListObject> AddList(const std::string& name, TKWListType type) {
    auto list = std::make_shared<TKWListObject>();
    list->SetName(name);
    list->SetListType(type);
    objects_->objects.push_back(list);
    return list;
  }
  // An iterator over the list into ITEM whose child step records each item.
  std::shared_ptr<TStackQueueIteratorAction> Iterator(const std::string& listName) {
    auto loop = Add<TStackQueueIteratorAction>();
    loop->SetListName(listName);
    loop->KWVariable = "ITEM";
    auto step = Step("body", loop);
    step->OnRun = [this] { seen_.push_back(variables_->GetVariableValue("ITEM").ToString()); };
    return loop;
  }

  std::shared_ptr<testing::TFakeProjectObjects> objects_ = std::make_shared<testing::TFakeProjectObjects>();
  std::shared_ptr<TListProject> project_ = std::make_shared<TListProject>();
  std::shared_ptr<TKWListObject> queue_;
  std::vector<std::string> seen_;
};

TEST_F(ListIteratorTest, AnEmptyListRunsNoChild) {
  auto loop = Iterator("Jobs");
  EXPECT_EQ(Drive(loop), (std::vector<std::string>{"Iterate Queue [Jobs]"}));
  EXPECT_TRUE(seen_.empty());
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Stack/Queue is empty."));

  loop->FailIfNoIterations = true;
  EXPECT_EQ(Drive(loop), (std::vector<std::string>{"Iterate Queue [Jobs]!"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "No iterations done and Fail if no Iterations is set."));
  EXPECT_TRUE(seen_.empty());
}

TEST_F(ListIteratorTest, AQueueGivesItsItemsInOrderAndAStackBackwards) {
  auto loop = Iterator("Jobs");
  loop->FailIfNoIterations = true;  // reaching the end after items is no failure
  for (const char* item : {"a", "b", "c"}) queue_->Push(item);
  const auto trace = Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(trace.back(), "Iterate Queue [Jobs]");
  EXPECT_EQ(loop->GetItemsTaken(), 0);  // cleared when the loop ended

  auto stack = AddList("Pile", ltStack);
  for (const char* item : {"a", "b", "c"}) stack->Push(item);
  seen_.clear();
  Drive(Iterator("Pile"));
  EXPECT_EQ(seen_, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(ListIteratorTest, ExitLoopLeavesTheRestForTheNextEntry) {
  auto loop = Iterator("Jobs");
  auto exit = Add<TExitLoopAction>(loop);
  condition_ = [&](TKWAction& action) {
    return &action != exit.get() || variables_->GetVariableValue("ITEM").ToString() == "a";
  };
  for (const char* item : {"a", "b", "c"}) queue_->Push(item);
  Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"a"}));
  EXPECT_EQ(queue_->GetCount(), 2);
  Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ListIteratorTest, ExpandsItemsWhenAsked) {
  Define("WHO", TVariableType::btString, "world");
  auto loop = Iterator("Jobs");
  loop->ExpandVariables = true;
  queue_->Push("hello %WHO%");
  Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"hello world"}));
}

TEST_F(ListIteratorTest, MissingNamesFail) {
  auto loop = Iterator("Nope");
  EXPECT_EQ(loop->GetDescription(), "Stack/Queue Iterator");
  EXPECT_EQ(Drive(loop), (std::vector<std::string>{"Stack/Queue Iterator!"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "List object not found: Nope"));
  loop->SetListName("");
  EXPECT_FALSE(RunOnce(*loop));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "The Stack/Queue name hasn't been set."));
  loop->SetListName("Jobs");
  loop->KWVariable.clear();
  EXPECT_FALSE(RunOnce(*loop));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "The Variable name hasn't been set."));
  loop->VariableNotCompulsory = true;
  EXPECT_TRUE(RunOnce(*loop));
}

TEST_F(ListIteratorTest, BranchesPushingWhileOneIteratesHandOutEveryItemOnce) {
  auto loop = Iterator("Jobs");
  std::vector<std::thread> pushers;
  for (int branch = 0; branch < 4; ++branch) {
    pushers.emplace_back([this, branch] {
      for (int i = 0; i < 250; ++i) {
        auto held = objects_->AquireProjectObject("Jobs", "ListObject");
        std::dynamic_pointer_cast<IKWList>(held)->Push(std::to_string(branch) + "-" + std::to_string(i));
        objects_->ReleaseObject(held);
      }
    });
  }
  // The loop ends whenever it finds the list empty; it is entered again until all is taken.
  for (int rounds = 0; seen_.size() < 1000 && rounds < 100000; ++rounds) Drive(loop, 5000);
  for (auto& pusher : pushers) pusher.join();
  Drive(loop, 5000);
  const std::set<std::string> distinct(seen_.begin(), seen_.end());
  EXPECT_EQ(seen_.size(), 1000u);
  EXPECT_EQ(distinct.size(), 1000u);
}

TEST_F(ListIteratorTest, DefineOwnsAndEmptiesItsList) {
  auto define = Add<TKWListDefineAction>();
  define->SetListName("jobs");  // the duplicate test ignores case
  EXPECT_EQ(define->GetListName(), "Copy_of_jobs");
  define->SetListName("Work");
  define->AddChildObject(std::make_shared<TKWListObject>());
  EXPECT_TRUE(objects_->GetRegisteredObject("Work", "ListObject"));
  EXPECT_TRUE(define->GetIsQueue());
  EXPECT_EQ(define->GetDescription(), "Define queue [Work]");
  define->SetIsQueue(false);
  EXPECT_TRUE(define->GetIsStack());
  EXPECT_EQ(define->GetDescription(), "Define stack [Work]");
  define->GetListObject()->Push("left over");
  EXPECT_TRUE(RunOnce(*define));
  EXPECT_EQ(define->GetListObject()->GetCount(), 0);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Stack [Work] defined"));
  define->SetListName("two words");
  EXPECT_FALSE(RunOnce(*define));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "List names cannot contain spaces."));
}

TEST(ListIteratorRegistration, TheFormerClassNameReadsAsTheIterator) {
  try {
    action_service::RegisterTypes();
  } catch (const EIoCException&) {  // another suite registered them already
  }
  RegisterStackQueueIteratorAction();
  EXPECT_EQ(TSerializationRegistry::FindClassByClassName("TListIteratorAction"),
            &TStackQueueIteratorAction::StaticClass());
  EXPECT_EQ(TSerializationRegistry::FindClass("tlistiteratoraction"), &TStackQueueIteratorAction::StaticClass());
  EXPECT_EQ(TSerializationRegistry::FindClass("action.stack-queue.iterator"),
            &TStackQueueIteratorAction::StaticClass());
}

}  // namespace
}  // namespace quillon
