/*
 * Takes a page model through a round trip with a Set Variable action. Each binding ties a control
 * name to a property name through a converter; ReadActionData fills the controls from the action
 * and WriteActionData copies them back. A binding may also carry a condition that decides whether
 * its control is enabled.
 */
#include "forms/pages/page_model.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/actions/variables/set_variable_action.h"

namespace quillon {
namespace {

// A page over Set Variable: the modifier list is enabled only while expansion is ticked.
class TSamplePage : public TPageModel {
 public:
  TSamplePage() : TPageModel("Sample") {
    AddControl("edtName");
    AddControl("chkExpand");
    AddControl("cmbModifier", ItemsState({"None", "Trim", "Trim left", "Trim right"}));
    Bind({"edtName", "VariableName", TextConverter(), {}});
    Bind({"chkExpand", "DoExpandExpression", CheckedConverter(), {}});
    Bind({"cmbModifier", "Modifier", OrdinalIndexConverter(),
          [](const TPageModel& page) { return page.Control("chkExpand").Checked; }});
  }
  // Kept out of the constructor so that a valid page exists first and the throw can be pinned on
  // Bind alone.
  void AddUnknownRow() { Bind({"edtMissing", "NewValue", TextConverter(), {}}); }
};

TEST(PageModel, ReadsEveryBoundControlAndWritesThemBack) {
  auto action = std::make_shared<TSetVariableAction>();
  action->VariableName = "Greeting";
  action->DoExpandExpression = false;
  action->Modifier = smTrimLeft;
  TSamplePage page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("edtName").Text, "Greeting");
  EXPECT_FALSE(page.Control("chkExpand").Checked);
  // smTrimLeft has ordinal 2 and so selects the third item, "Trim left".
  EXPECT_EQ(page.Control("cmbModifier").ItemIndex, 2);
  EXPECT_FALSE(page.Control("cmbModifier").Enabled);

  page.Control("chkExpand").Checked = true;
  // The condition reads chkExpand, so it has to be evaluated again after the tick.
  page.UpdateActions();
  EXPECT_TRUE(page.Control("cmbModifier").Enabled);
  page.Control("edtName").Text = "Farewell";
  page.Control("cmbModifier").ItemIndex = 1;
  page.WriteActionData(*action);
  EXPECT_EQ(action->VariableName, "Farewell");
  EXPECT_TRUE(action->DoExpandExpression);
  EXPECT_EQ(action->Modifier, smTrim);
}

TEST(PageModel, AnOrdinalOutsideTheListShowsNoItemAndWritesNothing) {
  auto action = std::make_shared<TSetVariableAction>();
  action->Modifier = smIncludeTrailingBackSlash;  // beyond the sample's four items
  TSamplePage page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbModifier").ItemIndex, -1);
  // With no item selected the write must leave Modifier alone; otherwise reading and writing an
  // unchanged page would lose a value the list cannot show.
  page.WriteActionData(*action);
  EXPECT_EQ(action->Modifier, smIncludeTrailingBackSlash);
}

TEST(PageModel, AnUnknownControlIsNamedInTheError) {
  TSamplePage page;
  EXPECT_THROW(
      {
        try {
          page.Control("btnNowhere");
        } catch (const EKWException& error) {
          EXPECT_STREQ(error.what(), "Page Sample has no control btnNowhere");
          // Thrown on so that EXPECT_THROW sees the type; the catch is there for the text.
          throw;
        }
      },
      EKWException);
  EXPECT_THROW(page.AddUnknownRow(), EKWException);
}

}  // namespace
}  // namespace quillon
