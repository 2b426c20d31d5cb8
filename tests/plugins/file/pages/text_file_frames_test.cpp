// The pages of Read Text File and Write to Text File: radio buttons for the position, the
// memo's lines each ending in a break, the encoding list, and the variable list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/file/pages/read_text_file_frame.h"
#include "plugins/file/pages/write_to_text_file_frame.h"
#include "plugins/file/text/read_text_file_action.h"
#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/text/write_to_text_file_action.h"

namespace quillon {
namespace {

using TextFileFramesTest = TextActionTest;

// Checks that the pages for writing and reading text files turn an action's settings into control
// states and back. Values are set and read through the action's named properties, so the tests
// compare what is really stored. The fixture supplies the variables that the read page lists.
TEST_F(TextFileFramesTest, TheWritePageShowsThePositionAndStoresTheMemoLinesEachWithABreak) {
  auto action = Make<TKWWriteToTextFileAction>();
  Set(*action, "WriteToPosition", "toStart");
  Set(*action, "Encoding", "UTF16");
  TWriteToTextFileFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbStart").Checked);
  EXPECT_FALSE(page.Control("rbEnd").Checked);
  // The list index is the encoding's place in its enumeration: UTF16 is 2, and item 3 chosen below
  // is stored as UFT16BE.
  EXPECT_EQ(page.Control("cmbEncoding").ItemIndex, 2);

  page.Control("rbStart").Checked = false;
  page.Control("rbOverwrite").Checked = true;
  page.Control("memContent").Text = "one\r\ntwo";
  page.Control("cmbEncoding").ItemIndex = 3;
  page.WriteActionData(*action);
  EXPECT_EQ(action->ClassType().FindProperty("WriteToPosition")->GetOrd(*action), toOverwrite);
  // Every memo line gets a line feed, the last one too, and the CR is dropped: "one\r\ntwo"
  // becomes "one\ntwo\n".
  EXPECT_EQ(action->ClassType().FindProperty("NewContent")->GetStr(*action), "one\ntwo\n");
  EXPECT_EQ(action->ClassType().FindProperty("Encoding")->GetOrd(*action), UFT16BE);
}

TEST_F(TextFileFramesTest, TheReadPageListsTheVariablesAndKeepsTheChosenOne) {
  Define("First");
  Define("Second");
  auto action = Make<TKWReadTextFileAction>();
  // The stored name differs in case from the defined "Second"; the page must still find it and
  // select the entry under its defined spelling.
  Set(*action, "KWVariable", "second");
  TReadFileFrame page;
  page.ReadActionData(*action);
  const TControlState& list = page.Control("cmbVariable");
  EXPECT_NE(std::find(list.Items.begin(), list.Items.end(), "First"), list.Items.end());
  // An index of -1 would mean that nothing was matched, so the test stops before using it to index
  // the list.
  ASSERT_GE(list.ItemIndex, 0);
  EXPECT_EQ(list.Items[std::size_t(list.ItemIndex)], "Second");
  // Only the text changes while the index still points at "Second"; storing "First" shows that the
  // text decides.
  page.Control("cmbVariable").Text = "First";
  page.WriteActionData(*action);
  EXPECT_EQ(action->ClassType().FindProperty("KWVariable")->GetStr(*action), "First");
}

}  // namespace
}  // namespace quillon
