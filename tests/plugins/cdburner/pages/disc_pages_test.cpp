// The disc actions' property pages over real actions: the burner combos and their edge cases,
// the combos whose item index is the value, and the file page with a scripted editor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/options/options_fixture.h"
#include "core/utils/temp_folder.h"
#include "forms/dialogs/file_selections_form.h"
#include "forms/dialogs/modal_dialog.h"
#include "platform/registry_store.h"
#include "plugins/cdburner/burn_cd_action.h"
#include "plugins/cdburner/burn_iso_action.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/check_ready_action.h"
#include "plugins/cdburner/erase_action.h"
#include "plugins/cdburner/pages/burn_cd_frame.h"
#include "plugins/cdburner/pages/burn_iso_frame.h"
#include "plugins/cdburner/pages/cd_file_selection_frame.h"
#include "plugins/cdburner/pages/check_disc_frame.h"
#include "plugins/cdburner/pages/erase_cdrw_frame.h"

namespace quillon {
namespace {

// Drives each page without a window: ReadActionData fills the controls from an action, the test
// changes a control found by its name, and WriteActionData stores the result. The fixture
// registers the CD options and seeds two aliases, which the burner combos offer as their items.
// The file page works on selection lines instead and hands them to an editor from MakeEditor,
// first a scripted one and then the shared form. Each derived fixture runs its base SetUp before
// adding its own state.
class DiscPagesTest : public testing::OptionsFixture {
 protected:
  void SetUp() override {
    // Registration comes first because the aliases are stored through CDOptions() below.
    cd_options::Register();
    TStringList aliases;
    TStringList burners;
    // Aliases and burners are parallel lists: the entry at one position in the first belongs to
    // the same position in the second, so "First" goes with "stdio:/tmp/First.img WARP DRIVE".
    for (const char* alias : {"First", "Second"}) {
      aliases.Add(alias);
      burners.Add(std::string("stdio:/tmp/") + alias + ".img WARP DRIVE");
    }
    cd_options::CDOptions()->SetBurnerAliases(aliases);
    cd_options::CDOptions()->SetBurnerList(burners);
  }
};

TEST_F(DiscPagesTest, ABurnPageSelectsTheAliasWithoutRegardToCaseAndWritesItBack) {
  TKWCDBurnISOAction action;
  action.SetCDBurner("second");
  TBurnISOFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.Control("cmbBurner").Items, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(page.Control("cmbBurner").ItemIndex, 1);
  page.WriteActionData(action);
  // The page writes the combo's item text, so the action ends up with the spelling from the
  // options and not the "second" it was loaded with.
  EXPECT_EQ(action.GetCDBurner(), "Second");
}

TEST_F(DiscPagesTest, TheBurnISOPageLabelsTheFileEditAndKeepsTheHintsApart) {
  TBurnISOFrame page;
  EXPECT_EQ(page.Control("edtFileName").Caption, "Filename");
  EXPECT_EQ(page.Control("edtFileName").Hint, "Select an ISO file to be burnt to CDR/RW");
  EXPECT_EQ(page.Control("cmbBurner").Caption, "");
  EXPECT_EQ(page.Control("cmbBurner").Hint, "CD Burner Alias");
}

TEST_F(DiscPagesTest, ADeletedAliasSelectsNothingOnABurnPageAndSavesAnEmptyBurner) {
  TKWCDBurnCDAction action;
  action.SetCDBurner("Gone");
  TBurnCDFrame page;
  page.ReadActionData(action);
  // Index -1 means no item, and writing that back stores an empty burner, so merely opening and
  // saving the page drops the unknown name.
  EXPECT_EQ(page.Control("cmbBurner").ItemIndex, -1);
  page.WriteActionData(action);
  EXPECT_EQ(action.GetCDBurner(), "");
}

TEST_F(DiscPagesTest, AnUnknownAliasSelectsTheFirstOnTheCheckPage) {
  TKWCDCheckReadyAction action;
  action.SetCDBurner("Gone");
  TCheckDiscFrame page;
  page.ReadActionData(action);
  // Unlike the burn page, this one falls back to the first item, so reading and writing without
  // any edit turns "Gone" into "First".
  EXPECT_EQ(page.Control("cmbBurner").ItemIndex, 0);
  page.WriteActionData(action);
  EXPECT_EQ(action.GetCDBurner(), "First");
}

TEST_F(DiscPagesTest, TheErasePageEditsTheQuickErase) {
  TKWCDEraseCDRWAction action;
  action.SetCDBurner("First");
  TEraseCDRWFrame page;
  page.ReadActionData(action);
  EXPECT_FALSE(page.Control("chkQuickErase").Checked);
  page.Control("chkQuickErase").Checked = true;
  page.WriteActionData(action);
  EXPECT_TRUE(action.GetQuickErase());
}

class CheckStepCombos : public DiscPagesTest, public ::testing::WithParamInterface<int> {};

TEST_P(CheckStepCombos, TheItemIndexIsTheStep) {
  const auto step = TCheckDiscActionType(GetParam());
  TKWCDCheckReadyAction action;
  // Step 3 travels from the action to the page and step 8 from the page to the action. Checking
  // both after the write shows that neither combo disturbs the other.
  action.SetStep(3, step);
  TCheckDiscFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.Control("cmbAction3").ItemIndex, GetParam());
  EXPECT_EQ(page.Control("cmbAction3").Items.size(), 9u);
  page.Control("cmbAction8").ItemIndex = GetParam();
  page.WriteActionData(action);
  EXPECT_EQ(action.GetStep(8), step);
  EXPECT_EQ(action.GetStep(3), step);
}

// The end of Range is exclusive, so the values are 0 to 8, one for each of the nine items. A new
// step needs both this bound and the item count above raised.
INSTANTIATE_TEST_SUITE_P(AllSteps, CheckStepCombos, ::testing::Range(0, 9));

class VerificationCombo : public DiscPagesTest, public ::testing::WithParamInterface<int> {};

TEST_P(VerificationCombo, ThePositionIsTheLevel) {
  TKWCDBurnCDAction action;
  TBurnCDFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.Control("cmbVerification").ItemIndex, 0);
  page.Control("cmbVerification").ItemIndex = GetParam();
  page.WriteActionData(action);
  EXPECT_EQ(int(action.GetBurnVerificationLevel()), GetParam());
  // The combo's texts must follow the enum's names in order: for parameter 2, item 2 has to equal
  // the name of value 2.
  EXPECT_EQ(EnumInfo<TIMAPI2BurnVerificationLevel>().NameOf(GetParam()),
            page.Control("cmbVerification").Items[std::size_t(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(Levels, VerificationCombo, ::testing::Range(0, 3));

// An editor that answers as told and keeps what it was given.
class TScriptedEditor : public IFileSelectionEditor {
 public:
  // Lives outside the editor, so the test can still read it after the page has destroyed the
  // editor. A given of -1 means Initialise was never called, which differs from an empty list,
  // recorded as 0.
  struct Script {
    bool ok = true;
    bool showHidden = false;
    std::vector<std::string> result;
    int given = -1;
  };
  // Keeps a reference and no copy, so the script must outlive the editor.
  explicit TScriptedEditor(Script& script) : script_(script) {}
  void Initialise(TFileSelectionList& list) override { script_.given = list.GetSelectionCount(); }
  bool ShowModal() override { return script_.ok; }
  // Builds a fresh list from the scripted lines on each call and hands its ownership to the
  // caller.
  std::unique_ptr<TFileSelectionList> GetFileSelections() override {
    auto list = std::make_unique<TFileSelectionList>();
    for (const std::string& line : script_.result) list->AddSelection(line);
    return list;
  }
  bool ShowHidden() override { return script_.showHidden; }

 private:
  Script& script_;
};

// Seven quoted fields separated by commas; the third is the source path and the sixth the folder
// on the disc, which the page shows as "/data/a.txt -> \Docs".
const char* const kFirstLine = "\"FILE\",\"\",\"/data/a.txt\",\"\",\"NO\",\"\\Docs\",\"NO\"";
const char* const kSecondLine = "\"FILE\",\"\",\"/data/b.txt\",\"\",\"NO\",\"\\\",\"NO\"";

class FilePageTest : public DiscPagesTest {
 protected:
  void SetUp() override {
    DiscPagesTest::SetUp();
    TStringList lines;
    lines.Add(kFirstLine);
    action_.SetFileListStr(lines);
    // The page gets a new editor for every call, while all of them share the one script_, which is
    // read only when the editor is used.
    page_.MakeEditor = [this] { return std::make_unique<TScriptedEditor>(script_); };
    page_.ReadActionData(action_);
  }
  TKWCDBurnCDAction action_;
  TCDFileSelectionFrame page_;
  TScriptedEditor::Script script_;
};

TEST_F(FilePageTest, TheListShowsEachSelectionAndItsDestination) {
  ASSERT_EQ(page_.Control("lstFiles").Items.size(), 1u);
  EXPECT_EQ(page_.Control("lstFiles").Items[0], "/data/a.txt -> \\Docs");
  EXPECT_TRUE(page_.Control("chkIncludeHidden").Checked);
  EXPECT_TRUE(page_.Control("rbSpecifyFiles").Checked);
}

TEST_F(FilePageTest, AnEditorClosedWithOKReplacesTheListAndSetsIncludeHidden) {
  script_.result = {kFirstLine, kSecondLine};
  page_.EditList();
  // The count is taken in Initialise, so it is the single line the page held before the two
  // scripted lines replaced it.
  EXPECT_EQ(script_.given, 1);
  EXPECT_EQ(page_.Control("lstFiles").Items.size(), 2u);
  EXPECT_FALSE(page_.Control("chkIncludeHidden").Checked);
  page_.WriteActionData(action_);
  EXPECT_EQ(action_.GetFileListStr().Count(), 2);
  EXPECT_FALSE(action_.GetIncludeHiddenFiles());
}

TEST_F(FilePageTest, ACancelledEditorChangesNothing) {
  script_.ok = false;
  // Differs on purpose from the ticked box on the page: if a cancelled editor's values were
  // copied, the check below would see the box cleared.
  script_.showHidden = false;
  script_.result = {kSecondLine};
  page_.EditList();
  EXPECT_EQ(page_.Control("lstFiles").Items, (std::vector<std::string>{"/data/a.txt -> \\Docs"}));
  EXPECT_TRUE(page_.Control("chkIncludeHidden").Checked);
  page_.WriteActionData(action_);
  ASSERT_EQ(action_.GetFileListStr().Count(), 1);
  // The stored line must equal the original text exactly, so reading and writing an unedited list
  // may not reformat it.
  EXPECT_EQ(action_.GetFileListStr()[0], kFirstLine);
}

// The shared forms' editor, driven by a host that removes the selection and unticks the
// show-hidden box before it closes the dialog.
class FilePageWithTheFormTest : public FilePageTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FilePageTest::SetUp();
    // Replaces the scripted editor that the base SetUp installed, so it has to come after that
    // call.
    page_.MakeEditor = [this] { return NewFormSelectionEditor(registry_); };
    // Runs in place of the modal loop, and its return value is the OK or Cancel answer. The edits
    // are made in both cases, so the cancel run proves that changes inside the form do not reach
    // the page. A dialog of another type is answered with false.
    SetShowModalMethod([this](TDialogModel& dialog) {
      auto* form = dynamic_cast<TFrmFileSelections*>(&dialog);
      if (!form) return false;
      shown_ = form->View().size();
      // RemoveFiles acts on the selected view items, so the click on item 0 has to precede it.
      form->ClickViewItems({0});
      form->RemoveFiles();
      form->SetShowHidden(false);
      return GetParam();
    });
  }
  // The hook is global and captures this, so it must be cleared before the fixture is destroyed.
  void TearDown() override { SetShowModalMethod(nullptr); }

  // Must stay declared before registry_, whose initialiser uses this folder; members are
  // initialised in declaration order.
  testing::TempFolder temp_;
  std::shared_ptr<IRegistryStore> registry_ = NewFileRegistryStore(temp_ / "user", temp_ / "machine");
  std::size_t shown_ = 0;
};

TEST_P(FilePageWithTheFormTest, TakesTheEditedListOnOKAndNothingOnCancel) {
  page_.EditList();
  EXPECT_EQ(shown_, 1u);
  const bool ok = GetParam();
  // OK leaves no line and a cleared box; Cancel keeps the one line and the tick.
  EXPECT_EQ(page_.Control("lstFiles").Items.size(), ok ? 0u : 1u);
  EXPECT_EQ(page_.Control("chkIncludeHidden").Checked, !ok);
}

INSTANTIATE_TEST_SUITE_P(OKOrCancel, FilePageWithTheFormTest, ::testing::Bool());

TEST_F(FilePageTest, AnUnreadableLineRaisesWhenThePageIsRead) {
  TStringList lines;
  // Three fields where a selection line has seven. The page must raise and not skip the line,
  // since a skipped line would vanish from the action at the next save.
  lines.Add("\"FILE\",\"only three\",\"fields\"");
  action_.SetFileListStr(lines);
  TCDFileSelectionFrame page;
  EXPECT_ANY_THROW(page.ReadActionData(action_));
}

}  // namespace
}  // namespace quillon
