/*
 * Tests the dialog functions without a host, where they confirm nothing and leave values alone,
 * and with the recording host, whose queued answers are used up in call order.
 */
#include "core/design/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/design/fake_design_host.h"

namespace quillon {
namespace {

TEST(HostDialogs, WithoutAHostNothingIsConfirmedAndTheValueStays) {
  std::string value = "preset";
  EXPECT_FALSE(InputQuery("Edit value", "New value:", value));
  EXPECT_EQ(value, "preset");
  ShowVariableEditor();  // nothing to open, nothing fails
  EXPECT_FALSE(ShowFileDialog({}).Confirmed);
}

TEST(HostDialogs, QueuedAnswersReachEachDialogInTurn) {
  testing::ScopedFileDialogs host;
  host.dialogs->answers = {{true, {"/srv/one"}, 1}, {false, {}, 1}};
  host.dialogs->queryAnswers = {std::string("typed"), std::nullopt};
  EXPECT_EQ(ShowFileDialog({}).Files, std::vector<std::string>{"/srv/one"});
  EXPECT_FALSE(ShowFileDialog({}).Confirmed);
  EXPECT_FALSE(ShowFileDialog({}).Confirmed);  // the standing answer once the queue is empty

  std::string value = "*.*";
  EXPECT_TRUE(InputQuery("Other Filespec", "Filespec:", value));
  EXPECT_EQ(value, "typed");
  // The queued nullopt acts as a cancel, so the text from the previous query must survive.
  EXPECT_FALSE(InputQuery("Edit value", "New value:", value));
  EXPECT_EQ(value, "typed");
  ASSERT_EQ(host.dialogs->queries.size(), 2u);
  EXPECT_EQ(host.dialogs->queries[0].caption, "Other Filespec");
  // The host records the preset before it writes the answer, so this is the text on entry and not
  // "typed".
  EXPECT_EQ(host.dialogs->queries[0].preset, "*.*");
  EXPECT_EQ(host.dialogs->queries[1].prompt, "New value:");

  ShowVariableEditor();
  EXPECT_EQ(host.dialogs->variableEditorShown, 1);
}

}  // namespace
}  // namespace quillon
