// The pages of Concatenate Files, Get File Size and Create Text File: what each control shows
// of the action and writes back, the radios that stand for one Boolean, and the dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/design/fake_design_host.h"
#include "plugins/file/files/concat_action.h"
#include "plugins/file/files/create_text_file_action.h"
#include "plugins/file/files/get_file_size_action.h"
#include "plugins/file/pages/concat_files_frame.h"
#include "plugins/file/pages/create_file_frame.h"
#include "plugins/file/pages/get_file_size_frame.h"

namespace quillon {
namespace {

// Drives three page models without any window. Each test fills an action, lets ReadActionData copy
// it into named control states, changes those states as a user would, and checks what
// WriteActionData stores. Where enabled states matter after a change, the test calls UpdateActions
// itself. Dialog tests put a ScopedFileDialogs in place first; it hands out a prepared answer and
// records each request.
TEST(ConcatFilesFrame, TheModeRadiosAreTheEnumerationsOrder) {
  auto action = std::make_shared<TConcatAction>();
  action->SetDestExistsAction(AppendIfExists);
  TConcatFilesFrame page;
  page.ReadActionData(*action);
  // AppendIfExists shows as item 1 and OverwriteIfExists is stored from item 2, so the radio items
  // and the enumeration must keep the same order.
  EXPECT_EQ(page.Control("rgDestExists").ItemIndex, 1);
  page.Control("rgDestExists").ItemIndex = 2;
  page.Control("edtSource2").Text = "b.txt";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetDestExistsAction(), OverwriteIfExists);
  EXPECT_EQ(action->GetSourceFile2(), "b.txt");

  testing::ScopedFileDialogs host;
  host.dialogs->answer = {true, {"/data/out.txt"}, 1};
  page.BrowseDestination();
  // The assertion ends the test here if no dialog was asked for, so requests[0] is not read from
  // an empty list.
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  EXPECT_EQ(host.dialogs->requests[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(page.Control("edtDestination").Text, "/data/out.txt");
}

TEST(GetFileSizeFrame, TheRadiosChooseTheModeAndItsControls) {
  auto action = std::make_shared<TKWGetFileSizeAction>();
  action->SetFileName("/data/");
  TGetFileSizeFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbFile").Checked);
  EXPECT_FALSE(page.Control("rbFileSet").Checked);
  EXPECT_TRUE(page.Control("edtFileName").Enabled);
  EXPECT_FALSE(page.Control("cmbFileSet").Enabled);
  EXPECT_EQ(page.Control("cmbFileSet").Items, std::vector<std::string>{""});
  // Each radio is a separate state, so clearing one does not set the other; both have to be
  // changed before UpdateActions.
  page.Control("rbFile").Checked = false;
  page.Control("rbFileSet").Checked = true;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("edtFileName").Enabled);
  page.Control("cmbFileSet").Text = "Sources";
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetUseFileSet());
  EXPECT_EQ(action->GetFileSetName(), "Sources");
}

TEST(GetFileSizeFrame, AChosenFolderGetsItsTrailingDelimiter) {
  auto action = std::make_shared<TKWGetFileSizeAction>();
  TGetFileSizeFrame page;
  page.ReadActionData(*action);
  testing::ScopedFileDialogs host;
  host.dialogs->answer = {true, {"/data/logs"}, 1};
  page.BrowseFolder();
  // The dialog answers "/data/logs" without a final slash, and BrowseFolder adds it.
  EXPECT_EQ(page.Control("edtFileName").Text, "/data/logs/");
  EXPECT_EQ(host.dialogs->requests.at(0).Title, "Select Directory");
}

TEST(CreateFileFrame, TheMemoLinesAreJoinedWithLineFeedsAndTheEncodingIsItsIndex) {
  auto action = std::make_shared<TKWCreateTextFileAction>();
  action->SetFileContents("one\r\ntwo");
  action->SetEncoding(UFT16BE);
  TCreateFileFrame page;
  page.ReadActionData(*action);
  // A CR LF pair counts as one break, so "one\r\ntwo" gives two lines and no empty one.
  EXPECT_EQ(page.Control("memContents").Items, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(page.Control("cmbEncoding").ItemIndex, 3);
  EXPECT_TRUE(page.Control("chkCreateDirectory").Checked);
  page.Control("memContents").Items.push_back("three");
  page.Control("cmbEncoding").ItemIndex = 0;
  page.WriteActionData(*action);
  // Line feeds stand between the lines only: three lines give two breaks, none at the end, and the
  // CR of the first text is gone.
  EXPECT_EQ(action->GetFileContents(), "one\ntwo\nthree");
  EXPECT_EQ(action->GetEncoding(), ANSI);
}

}  // namespace
}  // namespace quillon
