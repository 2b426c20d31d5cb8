// The copy and move page: the rules between its boxes, the three choices for existing files
// and the order in which it writes the action back.
#include "plugins/file/pages/copy_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "plugins/file/files/copy_files_action.h"

namespace quillon {
namespace {

// Typing into the source box changes nothing by itself. UpdateActions applies the wildcard rule,
// so it has to run before the tick is checked. The box stays enabled here, unlike under recurse,
// so the user can still untick it.
TEST(CopyFrame, AWildcardSourceTicksDestinationIsADirectory) {
  TCopyFilesAction action;
  TCopyFrame page;
  page.ReadActionData(action);
  EXPECT_FALSE(page.Control("chkTargetIsDir").Checked);
  page.Control("edtSource").Text = "/in/*.txt";
  page.UpdateActions();
  EXPECT_TRUE(page.Control("chkTargetIsDir").Checked);
  EXPECT_TRUE(page.Control("chkTargetIsDir").Enabled);
}

TEST(CopyFrame, RecurseTicksAndLocksTheFolderBoxes) {
  TCopyFilesAction action;
  TCopyFrame page;
  page.ReadActionData(action);
  page.Control("chkRecurse").Checked = true;
  page.UpdateActions();
  // Tick and lock are checked apart, because a box could be forced on and still be open to change.
  // Once recurse is cleared only the unlocking is asserted, so nothing here fixes whether the
  // ticks remain.
  for (const char* name : {"chkForce", "chkTargetIsDir"}) {
    EXPECT_TRUE(page.Control(name).Checked) << name;
    EXPECT_FALSE(page.Control(name).Enabled) << name;
  }
  page.Control("chkRecurse").Checked = false;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("chkForce").Enabled);
  EXPECT_TRUE(page.Control("chkTargetIsDir").Enabled);
}

// The source has no wildcard, so the folder flag asserted below has to come from the recurse box.
// UpdateActions runs before the write so that the boxes recurse forces on are already ticked when
// the page is stored.
TEST(CopyFrame, TheWriteOrderLeavesARecursiveCopyInAFolder) {
  TCopyFilesAction action;
  TCopyFrame page;
  page.ReadActionData(action);
  page.Control("edtSource").Text = "/in/a.txt";
  page.Control("edtDestination").Text = "/out";
  page.Control("chkRecurse").Checked = true;
  page.UpdateActions();
  page.WriteActionData(action);
  EXPECT_TRUE(action.GetRecurse());
  EXPECT_TRUE(action.GetTargetIsDir());
  EXPECT_TRUE(action.GetForce());
  EXPECT_EQ(action.GetFileSpec(), "/in/a.txt");
  EXPECT_EQ(action.GetTarget(), "/out");
}

// One row pairs the two flags of the action with the single radio they should tick.
struct ExistingChoice {
  bool failIfExists, overwrite;
  const char* radio;
};

class ExistingChoices : public ::testing::TestWithParam<ExistingChoice> {};

TEST_P(ExistingChoices, ShowTheirRadioAndComeBack) {
  TCopyFilesAction action;
  action.SetFailIfExists(GetParam().failIfExists);
  action.SetOverwrite(GetParam().overwrite);
  TCopyFrame page;
  page.ReadActionData(action);
  for (const char* radio : {"rbFailIfExists", "rbSkipExisting", "rbOverwrite"}) {
    // Wrapping the name in std::string compares text rather than pointers. For the row {false,
    // true}, rbOverwrite must be ticked and the other two must not.
    EXPECT_EQ(page.Control(radio).Checked, std::string(radio) == GetParam().radio) << radio;
  }
  EXPECT_EQ(page.Control("chkOverwriteReadOnly").Enabled, std::string(GetParam().radio) == "rbOverwrite");
  // Both flags are flipped before the write so that leftover setup values cannot satisfy the
  // checks. The row {true, false} becomes {false, true} here, and only the page can bring the
  // first pair back.
  action.SetFailIfExists(!GetParam().failIfExists);
  action.SetOverwrite(!GetParam().overwrite);
  page.WriteActionData(action);
  EXPECT_EQ(action.GetFailIfExists(), GetParam().failIfExists);
  // Failing takes precedence over overwriting in the expected value. No row sets both flags, so
  // for these three it equals the row's own overwrite flag.
  EXPECT_EQ(action.GetOverwrite(), GetParam().overwrite && !GetParam().failIfExists);
}

INSTANTIATE_TEST_SUITE_P(Radios, ExistingChoices,
                         ::testing::Values(ExistingChoice{true, false, "rbFailIfExists"},
                                           ExistingChoice{false, false, "rbSkipExisting"},
                                           ExistingChoice{false, true, "rbOverwrite"}));

TEST(CopyFrame, SkipExistingWritesBothFlagsFalse) {
  TCopyFilesAction action;
  TCopyFrame page;
  page.ReadActionData(action);
  page.Control("rbOverwrite").Checked = false;
  page.Control("rbSkipExisting").Checked = true;
  page.WriteActionData(action);
  EXPECT_FALSE(action.GetFailIfExists());
  EXPECT_FALSE(action.GetOverwrite());
}

// The same page class serves both actions: reading a move action is what hides recurse and changes
// the captions. The write at the end shows that the source text also reaches a move action.
TEST(CopyFrame, TheMovePageHidesRecurseAndSpeaksOfMovedFiles) {
  TMoveFilesAction action;
  TCopyFrame page;
  page.ReadActionData(action);
  EXPECT_FALSE(page.Control("chkRecurse").Visible);
  EXPECT_EQ(page.Control("chkFailIfZero").Caption, "Fail if zero files Moved");
  EXPECT_EQ(page.Control("chkLogFiles").Caption, "Log files Moved");
  page.Control("edtSource").Text = "/in/*.txt";
  page.WriteActionData(action);
  EXPECT_EQ(action.GetFileSpec(), "/in/*.txt");
}

}  // namespace
}  // namespace quillon
