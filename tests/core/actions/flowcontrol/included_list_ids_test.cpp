/*
 * Checks that TIncludedListIDs gives a project's action lists temporary IDs and puts the old ones
 * back on Restore. The fixture builds a project whose main list reaches a child list in two ways,
 * through a dependency and through a run action, and keeps the original IDs. The tests call Fixup,
 * then Restore, and look at both references after each step, because they must go on naming the
 * same list.
 */
#include "core/actions/flowcontrol/included_list_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_dependency_interface.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/application_test_fixture.h"

namespace quillon {
namespace {

class IncludedListIDs : public testing::ApplicationFixture {
 protected:
  void SetUp() override {
    ApplicationFixture::SetUp();
    StartWithFakeArchives();
    app_ = NewInstance(false);
    app_->NewProject();
    project_ = app_->GetProject();
    auto lists = project_->GetActionLists();
    main_ = lists->GetListByIndex(0);
    child_ = lists->AddNewActionList("Child");
    // The dependency and call_ both name the child by its target ID, so changing that ID alone
    // would leave both pointing at nothing.
    main_->GetDependencies()->Add(child_->GetTargetID(), nullptr, false, true);
    call_ = std::make_shared<TRunActionListAction>();
    call_->ActionListID = child_->GetTargetID();
    dynamic_cast<TKWAction*>(main_->GetRootAction().get())->AddChildAction(call_);
    // Copied before any Fixup, so that the values to compare with stay as they were when the lists
    // change.
    mainID_ = main_->GetTargetID();
    mainObjectID_ = main_->GetID();
    childID_ = child_->GetTargetID();
    actionID_ = call_->GetObjectID();
  }

  std::shared_ptr<TKWApplication> app_;
  std::shared_ptr<IKWProject> project_;
  std::shared_ptr<ITarget> main_, child_;
  std::shared_ptr<TRunActionListAction> call_;
  std::string mainID_, mainObjectID_, childID_, actionID_;
};

TEST_F(IncludedListIDs, ReferencesFollowTheTemporaryIDsAndEverythingComesBack) {
  TIncludedListIDs ids;
  ids.Fixup(project_, "{HOST}1", 4);
  EXPECT_NE(main_->GetTargetID(), mainID_);
  EXPECT_NE(child_->GetTargetID(), childID_);
  EXPECT_TRUE(main_->GetIsIncluded());
  EXPECT_EQ(main_->GetParentInstanceID(), "{HOST}1");
  EXPECT_EQ(main_->GetRunInstance(), 4);
  EXPECT_EQ(main_->GetDependencies()->GetItem(0)->GetTargetID(), child_->GetTargetID());
  EXPECT_EQ(call_->ActionListID, child_->GetTargetID());
  // The lookup goes by the current ID, so it must find the child under the temporary one while the
  // fixup lasts.
  EXPECT_EQ(project_->GetActionLists()->GetListByTargetID(child_->GetTargetID()), child_);
  EXPECT_NE(call_->GetObjectID(), actionID_);

  ids.Restore();
  EXPECT_EQ(main_->GetTargetID(), mainID_);
  EXPECT_EQ(child_->GetTargetID(), childID_);
  EXPECT_EQ(main_->GetID(), mainObjectID_);
  EXPECT_FALSE(child_->GetIsIncluded());
  EXPECT_EQ(main_->GetDependencies()->GetItem(0)->GetTargetID(), childID_);
  EXPECT_EQ(call_->ActionListID, childID_);
  EXPECT_EQ(project_->GetActionLists()->GetListByTargetID(childID_), child_);
  EXPECT_EQ(call_->GetObjectID(), actionID_);
}

TEST_F(IncludedListIDs, AReferenceToNoListOfTheProjectBecomesEmpty) {
  // Replaces the valid ID from SetUp with one that neither list has, so Fixup finds nothing to map
  // it to.
  call_->ActionListID = "{NOT-A-LIST}";
  TIncludedListIDs ids;
  ids.Fixup(project_, "", 1);
  EXPECT_EQ(call_->ActionListID, "");
  ids.Restore();
  ids.Restore();  // a second restore does nothing
  EXPECT_EQ(child_->GetTargetID(), childID_);
}

}  // namespace
}  // namespace quillon
