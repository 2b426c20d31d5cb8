// The options page and the alias dialog over scripted recorders: lines in and out, the dialog's
// refusals, and which buttons are enabled.
#include "plugins/cdburner/pages/cd_options_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/options/options_fixture.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/disc/fake_disc_master.h"
#include "plugins/cdburner/pages/define_alias_form.h"

namespace quillon {
namespace {

// Puts two scripted recorders behind the disc master factory, so an alias dialog built in a test
// lists them instead of real drives. Options travel from a TKWCDOptions into the page through
// ReadOptions and out through WriteOptions, while aliases are added and edited through
// ShowAliasDialog, which the tests replace with a function that fills in the dialog and returns
// true for OK. The dialog takes its drive list when it is constructed, so a change to the script
// shows only in dialogs built afterwards.
class CDOptionsFrameTest : public testing::OptionsFixture {
 protected:
  void SetUp() override {
    // The first recorder has two paths and a padded product name; its burner string uses the first
    // path and the trimmed name, giving "/dev/sr0 DVD Writer".
    script_->Recorders = {{"id-1", {"/dev/sr0", "/dev/cdrom"}, "  DVD Writer ", 0, 0},
                          {"id-2", {"stdio:/tmp/x.iso"}, "Pseudo", 0, 0}};
    previous_ = SetDiscMasterFactory(TFakeDiscMaster::Factory(script_));
  }
  // The factory outlives the test, so the earlier one goes back; otherwise later tests would get
  // these recorders.
  void TearDown() override { SetDiscMasterFactory(previous_); }

  std::shared_ptr<TFakeDiscScript> script_ = std::make_shared<TFakeDiscScript>();
  TDiscMasterFactory previous_;
};

TEST_F(CDOptionsFrameTest, TheDialogListsOneBurnerStringPerRecorderAndRefusesWhatIsNoAlias) {
  TDefineAliasForm dialog;
  EXPECT_EQ(dialog.Burners.Items, (std::vector<std::string>{"/dev/sr0 DVD Writer", "stdio:/tmp/x.iso Pseudo"}));
  EXPECT_TRUE(dialog.ListError.empty());
  std::string refusal;
  EXPECT_FALSE(dialog.CanClose(refusal));
  EXPECT_EQ(refusal, "Please define an alias for the selected drive.");
  dialog.Alias.Text = "My [drive]";
  EXPECT_FALSE(dialog.CanClose(refusal));
  EXPECT_EQ(refusal, "Please don't use the characters [ or ]");
  dialog.Alias.Text = "Main";
  EXPECT_TRUE(dialog.CanClose(refusal));
  EXPECT_EQ(dialog.ChosenBurner(), "");  // no recorder chosen: an empty burner string

  script_->Recorders.clear();
  TDefineAliasForm none;
  // With an alias filled in, the refusal can only come from the empty drive list.
  none.Alias.Text = "Main";
  EXPECT_FALSE(none.CanClose(refusal));
  EXPECT_EQ(refusal, "No CD Burners were found on this computer.");

  script_->MasterFails = true;
  // A failing master does not escape the constructor; the dialog is still built and carries the
  // message in ListError.
  TDefineAliasForm failed;
  EXPECT_EQ(failed.ListError,
            "Error getting drive list : The disc master cannot be made\r\nCheck that IMAPI2 is installed!");
}

TEST_F(CDOptionsFrameTest, LinesGoInAndOutAndOnlyTheDebugSwitchChangedIsSaved) {
  TKWCDOptions options;
  TStringList aliases;
  aliases.Add("Main");
  TStringList burners;
  burners.Add("/dev/sr0 DVD Writer");
  options.SetBurnerAliases(aliases);
  options.SetBurnerList(burners);
  TCDOptionsFrame page;
  page.ReadOptions(options);
  // One line joins alias and burner as "alias [burner]", and WriteOptions takes the same line
  // apart again into the two lists checked below. A bracket inside an alias would blur that split.
  EXPECT_EQ(page.Aliases.Items, std::vector<std::string>{"Main [/dev/sr0 DVD Writer]"});
  EXPECT_EQ(page.DefaultMaxImageSize.Text, "640");
  EXPECT_FALSE(page.EditButton.Enabled);
  EXPECT_FALSE(page.DeleteButton.Enabled);

  TKWCDOptions target;
  page.CaptureAllDebugMsgs.Checked = true;
  // A size above the upper limit is cut to it and not refused: 20000 is stored as 10000.
  page.DefaultMaxImageSize.Text = "20000";
  page.WriteOptions(target);
  EXPECT_TRUE(target.GetCaptureAllDebugMsgs());
  EXPECT_TRUE(target.IsModified());
  EXPECT_EQ(target.GetBurnerAliases()[0], "Main");
  EXPECT_EQ(target.GetBurnerList()[0], "/dev/sr0 DVD Writer");
  EXPECT_EQ(target.GetDefaultMaxImageSize(), 10000);
}

TEST_F(CDOptionsFrameTest, AddEditAndDeleteGoThroughTheDialog) {
  TCDOptionsFrame page;
  page.ShowAliasDialog = [](TDefineAliasForm& dialog) {
    dialog.Burners.ItemIndex = 1;
    dialog.Alias.Text = dialog.Alias.Text.empty() ? "First" : dialog.Alias.Text + " again";
    return true;
  };
  page.AddAlias();
  EXPECT_EQ(page.Aliases.Items, std::vector<std::string>{"First [stdio:/tmp/x.iso Pseudo]"});
  page.Aliases.ItemIndex = 0;
  // Choosing a line does not enable the buttons by itself; UpdateActions derives their state from
  // the selection.
  page.UpdateActions();
  EXPECT_TRUE(page.EditButton.Enabled);
  // The dialog opens with the entry's burner chosen and its alias filled in.
  std::string seenBurner;
  page.ShowAliasDialog = [&](TDefineAliasForm& dialog) {
    seenBurner = dialog.ChosenBurner();
    dialog.Alias.Text += " again";
    return true;
  };
  page.EditSelectedAlias();
  EXPECT_EQ(seenBurner, "stdio:/tmp/x.iso Pseudo");
  EXPECT_EQ(page.Aliases.Items, std::vector<std::string>{"First again [stdio:/tmp/x.iso Pseudo]"});
  // No UpdateActions call follows, so DeleteAlias itself must leave the button disabled once the
  // list is empty.
  page.DeleteAlias();
  EXPECT_TRUE(page.Aliases.Items.empty());
  EXPECT_FALSE(page.DeleteButton.Enabled);
}

}  // namespace
}  // namespace quillon
