// The robocopy pages: the three-state attribute boxes over two sets, the subfolder boxes that
// follow each other, the mirror page's one box for two properties, and disabled controls that
// keep and write their values.
#include "plugins/file/pages/robocopy_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plugins/file/tools/robocopy_action.h"

namespace quillon {
namespace {

TEST(RobocopyCopyOptionsFrame, AnAttributeInBothSetsIsGreyAndWrittenIntoNeither) {
  auto action = std::make_shared<TKWRobocopyCopyAction>();
  // The two sets cover the four cases of a three-state box: hidden is in both and turns grey,
  // read-only is only in the set to switch on and is ticked, system is only in the set to switch
  // off and is clear. The archive attribute is in neither and is grey as well.
  action->SetSetAttribInCopiedFiles({aHidden, aReadOnly});
  action->SetTurnOffAttribInCopiedFiles({aHidden, aSystem});
  TRobocopyCopyOptionsFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("chkSetAttribH").Grey);
  EXPECT_TRUE(page.Control("chkSetAttribR").Checked);
  EXPECT_FALSE(page.Control("chkSetAttribR").Grey);
  EXPECT_FALSE(page.Control("chkSetAttribS").Checked);
  EXPECT_FALSE(page.Control("chkSetAttribS").Grey);
  EXPECT_TRUE(page.Control("chkSetAttribA").Grey);
  // Grey means "leave this attribute alone", so it goes into neither set. Hidden, which was in
  // both, is therefore removed from both, leaving read-only in the first and system in the second.
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetSetAttribInCopiedFiles(), (TRobocopyAttribSet{aReadOnly}));
  EXPECT_EQ(action->GetTurnOffAttribInCopiedFiles(), (TRobocopyAttribSet{aSystem}));
}

TEST(RobocopyCopyOptionsFrame, TheSubfolderBoxesFollowEachOtherAndTheFlagsRebuildTheSet) {
  auto action = std::make_shared<TKWRobocopyCopyAction>();
  TRobocopyCopyOptionsFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("chkIncludeSubDirs").Checked);
  page.Control("chkIncludeEmptyDirs").Checked = true;
  // The box is changed first and the handler called afterwards, as a click would do. Subfolders
  // are already ticked here, so nothing else has to follow.
  page.IncludeEmptyDirsClicked();
  page.Control("chkIncludeSubDirs").Checked = false;
  // Empty subfolders make no sense without subfolders, so clearing the wider box clears the
  // narrower one.
  page.IncludeSubDirsClicked();
  EXPECT_FALSE(page.Control("chkIncludeEmptyDirs").Checked);
  page.Control("chkIncludeSubDirs").Checked = false;
  page.Control("chkIncludeEmptyDirs").Checked = true;
  // In the other direction, ticking empty subfolders brings subfolders back.
  page.IncludeEmptyDirsClicked();
  EXPECT_TRUE(page.Control("chkIncludeSubDirs").Checked);
  page.Control("chkCopyFlag2").Checked = false;  // Timestamps
  page.Control("chkCopyFlag5").Checked = true;   // Auditing
  // The set is rebuilt from the boxes, not patched. Data and attributes were not touched by the
  // test, so their presence in the result shows that a new action starts with both.
  page.WriteActionData(*action);
  EXPECT_EQ(action->CopyFlags, (TRobocopyCFSet{cfData, cfAttrib, cfAuditing}));
  EXPECT_TRUE(action->IncludeEmptyDirs);
}

TEST(RobocopyMirrorOptionsFrame, TheBoxSetsSubfoldersAndEmptySubfolders) {
  auto action = std::make_shared<TKWRobocopyMirrorAction>();
  TRobocopyMirrorOptionsFrame page;
  page.ReadActionData(*action);
  // The mirror page has no separate box for plain subfolders. This one has to set both properties,
  // since including empty subfolders implies including subfolders.
  page.Control("chkIncludeEmptyDirs").Checked = true;
  page.WriteActionData(*action);
  EXPECT_TRUE(action->IncludeSubDirs);
  EXPECT_TRUE(action->IncludeEmptyDirs);
}

TEST(RobocopyIncludeFrame, DisabledAttributeBoxesKeepAndWriteTheirStates) {
  auto action = std::make_shared<TKWRobocopyCopyAction>();
  // Attributes are stored while the filter that uses them is off, which is the state the page must
  // carry through without losing anything.
  action->IncludeFilesAttrib = {aEncrypted, aArchive};
  TRobocopyIncludeFrame page;
  page.ReadActionData(*action);
  EXPECT_FALSE(page.Control("chkIncludeE").Enabled);
  EXPECT_TRUE(page.Control("chkIncludeE").Checked);
  // A disabled box can still be changed from code, and the write takes it as it stands: read-only
  // joins the two attributes that were stored.
  page.Control("chkIncludeR").Checked = true;
  page.WriteActionData(*action);
  EXPECT_EQ(action->IncludeFilesAttrib, (TRobocopyAttribFullSet{aEncrypted, aArchive, aReadOnly}));
  page.Control("chkDoIncludeUsingAttrib").Checked = true;
  // Ticking the filter affects the boxes only once UpdateActions has run; their ticks are kept.
  page.UpdateActions();
  EXPECT_TRUE(page.Control("chkIncludeE").Enabled);
}

TEST(RobocopyExcludeFrame, AnUncheckedDateFilterIsDisabledButWritten) {
  auto action = std::make_shared<TKWRobocopyCopyAction>();
  TRobocopyExcludeFrame page;
  page.ReadActionData(*action);
  EXPECT_FALSE(page.Control("pnlExcludeOldFiles").Enabled);
  // The days field depends on the filter's own box, while the size limit checked below is enabled
  // without any such switch.
  EXPECT_FALSE(page.Control("spnMaxAgeDays").Enabled);
  EXPECT_TRUE(page.Control("rbNotUseMaxAgeDays").Checked);
  EXPECT_TRUE(page.Control("spnMaxFileSizeBytes").Enabled);
  page.Control("rbUseMaxAgeDays").Checked = true;
  page.Control("spnMaxAgeDays").Text = "14";
  // The page holds the date as text in the order year, month, day. It is written together with the
  // number of days, although the radio selects just one of the two.
  page.Control("dtpMaxAgeDate").Text = "2024-01-31";
  page.WriteActionData(*action);
  // The filter stays off, yet its settings are stored, so a user who turns it on later finds them
  // again.
  EXPECT_FALSE(action->ExcludeOldFiles);
  EXPECT_TRUE(action->UseMaxAgeDays);
  EXPECT_EQ(action->MaxAgeDays, 14u);
  TDateTime date = 0;
  // The expected date is built from its parts, so the comparison checks the parsing of the text
  // and not a fixed number.
  TryEncodeDate(2024, 1, 31, date);
  EXPECT_EQ(action->MaxAgeDate, date);
  // The radio already selects days, so ticking the filter is all that is missing for the days
  // field to become enabled.
  page.Control("chkExcludeOldFiles").Checked = true;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("spnMaxAgeDays").Enabled);
}

TEST(RobocopyListFrames, EachPageEditsItsList) {
  auto action = std::make_shared<TKWRobocopyMoveAction>();
  action->GetExcludeDirs()->Add("/src/bin/");
  TKWRobocopyExcludeDirFrame dirs;
  dirs.ReadActionData(*action);
  EXPECT_EQ(dirs.Entries(), std::vector<std::string>{"/src/bin/"});
  // SetEntries replaces what the page holds, so the new folder takes the place of the old one at
  // index 0 and is not added behind it.
  dirs.SetEntries({"/src/obj/"});
  dirs.WriteActionData(*action);
  EXPECT_EQ((*action->GetExcludeDirs())[0], "/src/obj/");
  auto job = std::make_shared<TKWRobocopyJobAction>();
  TRobocopyJobsFrame jobs;
  // This page is filled without a read before it. Writing must therefore work from the entries
  // alone.
  jobs.SetEntries({"/jobs/a.rcj"});
  jobs.WriteActionData(*job);
  EXPECT_EQ(job->GetJobFiles()->Count(), 1);
  EXPECT_EQ(jobs.PageName(), "Job Files");
}

}  // namespace
}  // namespace quillon
