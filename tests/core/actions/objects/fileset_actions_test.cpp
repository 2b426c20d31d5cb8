#include "core/actions/objects/fileset_actions.h"

#include <gtest/gtest.h>

#include "core/actions/objects/property_set_action_fixture.h"
#include "core/variables/filesets/fileset_test_tree.h"

namespace quillon {
namespace {

class FileSetActionsTest : public testing::PropertySetActionsTest {
 protected:
  void SetUp() override {
    PropertySetActionsTest::SetUp();
    folder_.Write("b.txt", "b");
    folder_.Write("a.txt", "a");
    fileSet_ = testing::NewFileSet(folder_.Path());
    fileSet_->Set_Name("Files");
    testing::AddPattern(*fileSet_->GetPatternList(), "*.txt");
    fileSet_->SetSortBy(fsNameASCII);
    fileSet_->SetSortAscending(true);
    objects_->objects.push_back(fileSet_);
  }

  template <class A>
  std::shared_ptr<A> MakeFs() {
    auto action = std::make_shared<A>();
    action->SetRootObject(project_);
    action->SetFileSetName("Files");
    return action;
  }

  testing::FileSetContainer container_;
  testing::TempFolder folder_;
  std::shared_ptr<TKWFileSetObject> fileSet_;
};

TEST_F(FileSetActionsTest, RefreshThenLogAndWriteTheList) {
  ASSERT_TRUE(Run(*MakeFs<TKWFileSetRefreshAction>()));
  EXPECT_EQ(context_->Messages().front(), "Information: Using FileSet: Files");
  EXPECT_EQ(context_->Messages().back(), "Success: FileSet Files refreshed");
  EXPECT_EQ(context_->Messages().at(context_->Messages().size() - 2), "Information: Files found: 2");
  ASSERT_TRUE(Run(*MakeFs<TKWFileSetLogFilesAction>()));
  EXPECT_EQ(context_->Messages().at(1), "Information: " + folder_ / "a.txt" + "\r\n" + folder_ / "b.txt");
  EXPECT_EQ(context_->Messages().at(2), "Success: Logged 2 files");

  auto toVar = MakeFs<TKWFileSetToVariableAction>();
  toVar->KWVariable = "OUT";
  toVar->SeparatorType = spSemiColon;
  toVar->QuoteType = qtNone;
  ASSERT_TRUE(Run(*toVar));
  EXPECT_EQ(Variable("OUT"), folder_ / "a.txt" + ";" + folder_ / "b.txt");
  toVar->SeparatorType = spOther;
  toVar->SeparatorChar = "|";
  ASSERT_TRUE(Run(*toVar));
  EXPECT_EQ(Variable("OUT"), folder_ / "a.txt" + "|" + folder_ / "b.txt");
  toVar->UseDefaultQuote = true;
  toVar->UseDefaultSeparator = true;
  ASSERT_TRUE(Run(*toVar));
  EXPECT_EQ(Variable("OUT"), fileSet_->GetFileListAsString());
  EXPECT_EQ(objects_->acquired, objects_->released);
}

TEST_F(FileSetActionsTest, EmptySeparatorFailsBeforeAnythingIsSet) {
  auto toVar = MakeFs<TKWFileSetToVariableAction>();
  toVar->KWVariable = "OUT";
  toVar->SeparatorType = spOther;
  EXPECT_FALSE(Run(*toVar));
  EXPECT_EQ(Variable("OUT"), "");
  toVar->SeparatorType = spComma;
  toVar->KWVariable.clear();
  EXPECT_FALSE(Run(*toVar));
  EXPECT_EQ(context_->Messages().back(), "Error: Error: Variable not set");
}

TEST_F(FileSetActionsTest, MissingNamesFail) {
  auto log = MakeFs<TKWFileSetLogFilesAction>();
  log->SetFileSetName("Nope");
  EXPECT_FALSE(Run(*log));
  EXPECT_EQ(context_->Messages().back(), "Error: File set object not found: Nope");
  log->SetFileSetName("");
  EXPECT_FALSE(Run(*log));
  EXPECT_EQ(context_->Messages().back(), "Error: File set name is not set");
}

}  // namespace
}  // namespace quillon
