// The pages of the text actions: what each enables or shows after a choice, the pages of Text
// Find / Replace that follow the find page, and values that go back to the action unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/property_pages.h"
#include "plugins/file/pages/replace_variables_frame.h"
#include "plugins/file/pages/sort_frame.h"
#include "plugins/file/pages/text_find_frame.h"
#include "plugins/file/pages/text_find_replace_frame.h"
#include "plugins/file/pages/text_get_line_frame.h"
#include "plugins/file/pages/text_replace_frame.h"
#include "plugins/file/text/replace_variables_action.h"
#include "plugins/file/text/sort_action.h"
#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/text/text_find_action.h"
#include "plugins/file/text/text_get_line_action.h"
#include "plugins/file/text/text_replace_action.h"

namespace quillon {
namespace {

// Checks how the pages of the text actions enable, show and caption their controls after a choice,
// and what they write back. The simple pages are tested alone with ReadActionData, UpdateActions
// and WriteActionData. The replace and behaviour pages of the find action depend on the find page,
// which they reach through their owner; TPageList plays that owner. They look at the find page
// when OnPageActivate is called, so a test must activate them after it changes the find page.
class TPageList : public IPropertyPageOwner {
 public:
  std::vector<std::shared_ptr<IInterface>> pages;
  int GetPageCount() const override { return int(pages.size()); }
  std::shared_ptr<IInterface> GetPage(int index) const override {
    // An index below zero or past the end gives null; the cast to an unsigned index is reached
    // only after both bounds are checked.
    return index >= 0 && index < GetPageCount() ? pages[std::size_t(index)] : nullptr;
  }
};

using TextActionFramesTest = TextActionTest;

TEST_F(TextActionFramesTest, SortDirectionIsOffForRandomOrder) {
  auto action = Make<TKWSortAction>();
  Set(*action, "SortType", "stRandom");
  TSortFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbTextList").Checked);
  EXPECT_FALSE(page.Control("edtFileName").Enabled);
  // A random order has no direction, so the ascending and descending radios are closed until
  // another sort type is chosen.
  EXPECT_FALSE(page.Control("rbAscending").Enabled);
  page.Control("cmbSortType").ItemIndex = 0;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("rbDescending").Enabled);
}

TEST_F(TextActionFramesTest, TheSortPageNamesItsAlgorithmAndOutputLists) {
  TSortFrame page;
  // No action has been read yet, so these captions must be set when the page is constructed.
  EXPECT_EQ(page.Control("lblSortType").Caption, "Sort algorithm");
  EXPECT_EQ(page.Control("lblOutVariable").Caption, "Output variable");
}

TEST_F(TextActionFramesTest, TheItemPageShowsTheIndexAndTheCharacterOnlyWhenChosen) {
  auto action = Make<TKWTextGetLineAction>();
  Set(*action, "LineToGet", "tlIndex");
  Set(*action, "LineSepType", "tlsCustom");
  Set(*action, "CustomLineSepChar", ";");
  TKWTextGetLineFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("spnLineIndex").Visible);
  EXPECT_TRUE(page.Control("edtCustomSeparator").Visible);
  EXPECT_EQ(page.Control("edtCustomSeparator").Text, ";");
  // Item 2 is not the choice by index and item 0 is not the custom separator, so both extra
  // controls should disappear.
  page.Control("cmbLineToGet").ItemIndex = 2;
  page.Control("cmbSeparator").ItemIndex = 0;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("spnLineIndex").Visible);
  EXPECT_FALSE(page.Control("edtCustomSeparator").Visible);
  // The separator is two bytes in UTF-8 but one character, and it is stored as its code point
  // 0xA7. A length check in bytes would wrongly refuse it. The field is hidden at this point, yet
  // its text is still written.
  page.Control("edtCustomSeparator").Text = "\xC2\xA7";  // §
  page.WriteActionData(*action);
  EXPECT_EQ(action->ClassType().FindProperty("CustomLineSepChar")->GetOrd(*action), 0xA7);
  page.Control("edtCustomSeparator").Text = "ab";
  // Two characters do not fit a property that holds one, so writing throws and does not cut the
  // text short.
  EXPECT_THROW(page.WriteActionData(*action), EKWException);
}

TEST_F(TextActionFramesTest, WritingBackClosesTheDestination) {
  auto action = Make<TKWReplaceVariablesAction>();
  TReplaceVariablesFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbLoadFile").Checked);
  EXPECT_FALSE(page.Control("cmbSourceVariable").Enabled);
  // Write back is on in a new action, so the result returns to its source and the destination
  // controls have no use.
  EXPECT_FALSE(page.Control("edtDestFile").Enabled);
  page.Control("chkWriteBack").Checked = false;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("edtDestFile").Enabled);
  // With write back off, only the chosen kind of destination opens: the file field does, while the
  // variable list stays closed.
  EXPECT_FALSE(page.Control("cmbDestVariable").Enabled);
  page.Control("rbLoadFile").Checked = false;
  page.Control("rbLoadVariable").Checked = true;
  page.WriteActionData(*action);
  EXPECT_EQ(action->ClassType().FindProperty("SourceType")->GetOrd(*action), rfVariable);
}

TEST_F(TextActionFramesTest, TheDeprecatedReplacePageFollowsItsSwitches) {
  auto action = Make<TTextReplaceAction>();
  TfrmTextReplace page;
  page.ReadActionData(*action);
  // Replacing is off in a new action, and the search text stays closed until it is switched on.
  EXPECT_FALSE(page.Control("edtSearchText").Enabled);
  page.Control("chkReplaceText").Checked = true;
  page.UpdateActions();
  EXPECT_TRUE(page.Control("chkCaseSensitive").Enabled);
  page.Control("chkRegExpr").Checked = true;
  page.UpdateActions();
  // A regular expression closes the whole words option but leaves the limit on replacements open.
  EXPECT_FALSE(page.Control("chkWholeWords").Enabled);
  EXPECT_TRUE(page.Control("spnMaxReplacements").Enabled);
}

// The three find pages share one action and one page list, as they would in a single property
// dialog. The member initialisers have already built the pages and the list when SetUp runs.
class TextFindFramesTest : public TextActionTest {
 protected:
  void SetUp() override {
    TextActionTest::SetUp();
    action_ = Make<TKWTextFindAction>();
    owner_->pages = {find_, replace_, behaviour_};
    // Only the replace and behaviour pages get an owner, because they are the ones that ask about
    // the find page.
    replace_->SetOwner(owner_);
    behaviour_->SetOwner(owner_);
  }
  void ReadAll() {
    // The list holds bare interfaces, so each page is cast to TPageModel first. The result is not
    // checked, and every page put in the list must therefore be a page model.
    for (const auto& page : owner_->pages) std::dynamic_pointer_cast<TPageModel>(page)->ReadActionData(*action_);
  }

  std::shared_ptr<TKWTextFindAction> action_;
  std::shared_ptr<TPageList> owner_ = std::make_shared<TPageList>();
  std::shared_ptr<TTextFindFrame> find_ = std::make_shared<TTextFindFrame>();
  std::shared_ptr<TTextFindReplaceFrame> replace_ = std::make_shared<TTextFindReplaceFrame>();
  std::shared_ptr<TTextFindBehaviourFrame> behaviour_ = std::make_shared<TTextFindBehaviourFrame>();
};

TEST_F(TextFindFramesTest, TheReplacePageSpeaksOfTheVariableSourceAndAFileSetClosesSingleOutputs) {
  Set(*action_, "UseVariable", "True");
  Set(*action_, "ReplacementMode", "trDestinationFile");
  ReadAll();
  EXPECT_TRUE(find_->UsingVariable());
  // Activation is what carries the find page's choice over; reading the action alone is not relied
  // on for the caption.
  replace_->OnPageActivate();
  EXPECT_EQ(replace_->Control("rbOriginal").Caption, "Replace text and write back to variable");
  EXPECT_TRUE(replace_->Control("edtDestFile").Enabled);
  EXPECT_FALSE(replace_->Control("chkSubstitute").Enabled);

  // These changes are made on the find page only and are not written to the action, which still
  // says UseVariable. The new caption below proves that the replace page asks the live page and
  // not the action.
  find_->Control("rbVariable").Checked = false;
  find_->Control("rbFileSet").Checked = true;
  find_->Control("chkRegExpr").Checked = true;
  replace_->OnPageActivate();
  EXPECT_EQ(replace_->Control("rbOriginal").Caption, "Replace text and write back to source file");
  // A file set can hold many files, so a single destination file is closed although the action
  // still has that mode.
  EXPECT_FALSE(replace_->Control("rbDestFile").Enabled);
  EXPECT_FALSE(replace_->Control("edtDestFile").Enabled);
  // Substitution depends on the regular expression box just checked on the find page; it was
  // closed before.
  EXPECT_TRUE(replace_->Control("chkSubstitute").Enabled);
  EXPECT_EQ(replace_->Control("chkSubstitute").Caption,
            "Substitute regular expression matches (syntax is $&, $0, $1, $2, etc.)");
  behaviour_->OnPageActivate();
  // Counting over all files makes sense for a file set; with the single file source of the last
  // test the same radio is disabled.
  EXPECT_TRUE(behaviour_->Control("rbCountAll").Enabled);
}

TEST_F(TextFindFramesTest, TheFindPageKeepsWholeWordsAndWholeLinesApart) {
  ReadAll();
  EXPECT_TRUE(find_->Control("rbFile").Checked);
  find_->Control("chkWholeWords").Checked = true;
  find_->Control("chkWholeLines").Checked = true;
  // Whole lines wins over whole words: the handler both clears the other box and disables it, so
  // the two cannot be written back together.
  find_->WholeLinesClicked();
  EXPECT_FALSE(find_->Control("chkWholeWords").Checked);
  EXPECT_FALSE(find_->Control("chkWholeWords").Enabled);
  find_->Control("chkRegExpr").Checked = true;
  find_->UpdateActions();
  EXPECT_FALSE(find_->Control("chkCaseSensitive").Enabled);
  // With a regular expression on, the wildcard option is closed along with case sensitivity.
  EXPECT_FALSE(find_->WildCardsEnabled());
}

TEST_F(TextFindFramesTest, TheBehaviourPageSpeaksInTheSingularForOne) {
  ReadAll();
  behaviour_->OnPageActivate();
  // Both limits start at 1, which gives "there is" and "match."; changing the upper one to 3 gives
  // "there are" and "matches." after UpdateActions.
  EXPECT_EQ(behaviour_->Control("rbFailLess").Caption, "Fail if there is LESS than");
  EXPECT_EQ(behaviour_->Control("lblLess").Caption, "match.");
  EXPECT_FALSE(behaviour_->Control("rbCountAll").Enabled);
  behaviour_->Control("spnMore").Text = "3";
  behaviour_->UpdateActions();
  EXPECT_EQ(behaviour_->Control("rbFailMore").Caption, "Fail if there are MORE than");
  EXPECT_EQ(behaviour_->Control("lblMore").Caption, "matches.");
}

}  // namespace
}  // namespace quillon
