/*
 * Drives the loop action that walks the trigger file list and copies the fields of an entry into
 * the variables named on the action. A child step samples those variables on each pass, so the
 * checks see what a loop body would see. TriggerFiles() is a shared list that outlives a test, so
 * it is shut down both before and after one.
 */
#include "core/actions/objects/trigger_files_iterator_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {
namespace {

class TriggerFilesIteratorTest : public flowtest::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    ShutDownTriggerFiles();
    for (const char* name : {"FILE", "VER", "WHO", "NOTE", "WHAT"}) Define(name, TVariableType::btString, "");
  }
  void TearDown() override {
    ShutDownTriggerFiles();
    FlowTest::TearDown();
  }
  std::string Value(const std::string& name) { return variables_->GetVariableValue(name).ToString(); }
};

TEST_F(TriggerFilesIteratorTest, WritesEachFilesFieldsIntoTheNamedVariables) {
  TriggerFiles()->Add("src/a.c", "r1", "ann", "edit", "first");
  TriggerFiles()->Add("src/b.c", "r2", "bob", "add", "second");
  auto loop = Add<TTrigerFilesIteratorAction>();
  loop->SetFileNameVariable("FILE");
  EXPECT_EQ(loop->GetKWVariable(), "FILE");
  loop->VersionVariable = "VER";
  loop->UserNameVariable = "WHO";
  loop->CommentVariable = "NOTE";
  loop->ActionVariable = "WHAT";
  std::vector<std::string> seen;
  // Sampling has to happen inside the body, as the next pass overwrites the variables. Add takes
  // the action before the comment, while the sample puts NOTE before WHAT, so "edit" ends up last.
  Step("body", loop)->OnRun = [&] {
    seen.push_back(Value("FILE") + "|" + Value("VER") + "|" + Value("WHO") + "|" + Value("NOTE") + "|" + Value("WHAT"));
  };
  Drive(loop);
  EXPECT_EQ(seen, (std::vector<std::string>{"src/a.c|r1|ann|first|edit", "src/b.c|r2|bob|second|add"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "2 items in Trigger Files"));
}

TEST_F(TriggerFilesIteratorTest, NoTriggerFilesRunNoChild) {
  auto loop = Add<TTrigerFilesIteratorAction>();
  loop->SetFileNameVariable("FILE");
  int runs = 0;
  Step("body", loop)->OnRun = [&] { ++runs; };
  Drive(loop);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "0 items in Trigger Files"));
}

}  // namespace
}  // namespace quillon
