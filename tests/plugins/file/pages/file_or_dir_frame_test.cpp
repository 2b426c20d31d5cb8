// The directory pages: which boxes the action's flags show, and the rename page's radio pair.
#include "plugins/file/pages/file_or_dir_frame.h"

#include <gtest/gtest.h>

#include "plugins/file/files/directory_actions.h"
#include "plugins/file/files/rename_actions.h"
#include "plugins/file/pages/rename_frames.h"

namespace quillon {
namespace {

// Each page shows only the box that suits its action: force for creating, the tree box for
// deleting. The force box is checked for its tick as well, so a value set on the action has to
// reach the visible control.
TEST(FileOrDirFrame, CreateShowsForceAndDeleteShowsItsTreeBox) {
  TCreateDirectoryAction create;
  create.FileOrDirectory = "/a";
  create.Force = true;
  TCreateDirectoryFrame createPage;
  createPage.ReadActionData(create);
  EXPECT_TRUE(createPage.Control("chkForce").Visible);
  EXPECT_TRUE(createPage.Control("chkForce").Checked);
  EXPECT_FALSE(createPage.Control("chkDeleteTree").Visible);
  EXPECT_EQ(createPage.Control("edtDirectory").Text, "/a");

  TDeleteDirectoryAction remove;
  TDeleteDirFrame deletePage;
  deletePage.ReadActionData(remove);
  EXPECT_FALSE(deletePage.Control("chkForce").Visible);
  EXPECT_TRUE(deletePage.Control("chkDeleteTree").Visible);
  // Both delete flags are ticked on the page and read from the action, so the write has to carry
  // each one across.
  deletePage.Control("chkDeleteTree").Checked = true;
  deletePage.Control("chkFailIfNoDirectory").Checked = true;
  deletePage.WriteActionData(remove);
  EXPECT_TRUE(remove.DeleteTree);
  EXPECT_TRUE(remove.FailIfNoDirectory);
}

// A new action opens in directory mode, where overwrite is locked. The radios are swapped by hand
// and UpdateActions then unlocks it, because overwriting belongs to renaming files.
TEST(RenameDirFrame, TheRadiosShowTheModeAndOverwriteFollowsTheFileOne) {
  TRenameDirAction action;
  TRenameDirFrame page;
  page.ReadActionData(action);
  EXPECT_TRUE(page.Control("rbRenameDir").Checked);
  EXPECT_FALSE(page.Control("rbRenameFile").Checked);
  EXPECT_FALSE(page.Control("chkOverwrite").Enabled);
  page.Control("rbRenameDir").Checked = false;
  page.Control("rbRenameFile").Checked = true;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("chkOverwrite").Enabled);
  page.Control("chkOverwrite").Checked = true;
  page.WriteActionData(action);
  // RenameDir is a single flag behind two radios, so choosing rbRenameFile is stored as false.
  EXPECT_FALSE(action.RenameDir);
  EXPECT_TRUE(action.OverWriteExisting);
}

}  // namespace
}  // namespace quillon
