/*
 * Checks the frame that builds a list of files, folders and filespecs from what the user picks or
 * types. The Add methods ask through the scoped file dialogs, which hand out queued answers in
 * order and record the requests. A picked name goes in at the end of the list if CheckFileName
 * lets it through and it is not there already. Editing is laxer: the old entry is taken out and
 * the new text put at the end without a duplicate test. The setup calls have to come before an
 * Add, as they decide what it asks for and what it makes of the answer.
 */
#include "forms/file_and_dir_list_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/variables/set_variable_action.h"
#include "core/design/fake_design_host.h"

namespace quillon {
namespace {

using Entries = std::vector<std::string>;

class FilesAndDirList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test body and leaves the list empty, so the entries expected below come
    // from the test alone.
    frame.ReadActionData(*action);
  }
  std::shared_ptr<TSetVariableAction> action = std::make_shared<TSetVariableAction>();
  TFilesAndDirListFrame frame;
  testing::ScopedFileDialogs host;
};

TEST_F(FilesAndDirList, AFolderGetsTheWildcardOnceAndTheDialogAsksForAFolder) {
  // The first answer becomes "/srv/dir/logs" + "/" + "*.*". The second has its slash already and
  // must not get another, or it would count as a different entry.
  host.dialogs->answers = {{true, {"/srv/dir/logs"}, 1}, {true, {"/srv/dir/logs/"}, 1}};
  frame.AddFolder();
  frame.AddFolder();  // the same folder with a trailing "/" gives the same entry
  EXPECT_EQ(frame.Entries(), (Entries{"/srv/dir/logs/*.*"}));
  ASSERT_EQ(host.dialogs->requests.size(), 2u);
  EXPECT_EQ(host.dialogs->requests[0].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(host.dialogs->requests[0].Title, "Select a folder");

  // The last argument is the wildcard put after a folder. Empty, it leaves the entry ending in
  // "/". Entries added earlier are not rewritten.
  frame.SetupDialog("Exclude Folders", "*.*", "");
  host.dialogs->answers = {{true, {"/srv/dir/cache"}, 1}};
  frame.AddFolder();
  EXPECT_EQ(frame.Entries(), (Entries{"/srv/dir/logs/*.*", "/srv/dir/cache/"}));
}

TEST_F(FilesAndDirList, FilesAreAddedOnceWithoutRegardToCase) {
  // "/srv/b.TXT" matches "/srv/B.txt" and is dropped, and the spelling that came first stays. The
  // duplicate does not keep "/srv/c.txt" from the same answer out.
  host.dialogs->answers = {{true, {"/srv/a.txt", "/srv/B.txt"}, 1}, {true, {"/srv/b.TXT", "/srv/c.txt"}, 1}};
  frame.AddFiles();
  frame.AddFiles();
  EXPECT_EQ(frame.Entries(), (Entries{"/srv/a.txt", "/srv/B.txt", "/srv/c.txt"}));
  EXPECT_EQ(host.dialogs->requests[0].Filter, "All files (*.*)|*.*");
  // Options is a set of bits, so the flag is tested with & and the other bits do not matter.
  EXPECT_TRUE(host.dialogs->requests[0].Options & kOpenOptionAllowMultiSelect);
}

TEST_F(FilesAndDirList, OneFileAtATimeWhenMultiSelectIsOff) {
  frame.SetFileMultiSel(false);
  // The menu caption changes along with the setting, before any dialog is opened.
  EXPECT_EQ(frame.Control("menuFiles").Caption, "File...");
  frame.SetFileSpec("Job Files (*.rcj)|*.rcj");
  host.dialogs->answers = {{true, {"/srv/one.rcj"}, 1}};
  frame.AddFiles();
  EXPECT_EQ(frame.Entries(), (Entries{"/srv/one.rcj"}));
  EXPECT_FALSE(host.dialogs->requests[0].Options & kOpenOptionAllowMultiSelect);
  EXPECT_EQ(host.dialogs->requests[0].Filter, "Job Files (*.rcj)|*.rcj");
}

TEST_F(FilesAndDirList, OtherAsksForAFilespecPrefilledWithTheWildcard) {
  frame.SetupDialog("Include Files", "*.log", "*.*");
  // The empty string is a confirmed but empty answer, and nullopt a cancelled query. Both have to
  // be tried, as they reach the frame as different values.
  host.dialogs->queryAnswers = {std::string("*.tmp"), std::string(""), std::nullopt};
  frame.AddOther();
  frame.AddOther();  // an empty answer adds nothing
  frame.AddOther();  // nor does a cancel
  EXPECT_EQ(frame.Entries(), (Entries{"*.tmp"}));
  ASSERT_EQ(host.dialogs->queries.size(), 3u);
  EXPECT_EQ(host.dialogs->queries[0].caption, "Other Filespec");
  EXPECT_EQ(host.dialogs->queries[0].prompt, "Filespec:");
  // The preset is the second argument of SetupDialog. The third one, for folders, plays no part
  // here.
  EXPECT_EQ(host.dialogs->queries[0].preset, "*.log");
}

struct EditCase {
  const char* answer;  // null: cancelled
  Entries expected;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture has.
class EditingAnEntry : public FilesAndDirList, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingAnEntry, MovesItToTheEndOrRemovesIt) {
  frame.SetEntries({"one", "two", "three"});
  frame.Select({0});
  // For the cancelled case nothing is queued, and the query without an answer counts as a cancel.
  if (GetParam().answer) host.dialogs->queryAnswers = {std::string(GetParam().answer)};
  frame.EditSelected();
  EXPECT_EQ(frame.Entries(), GetParam().expected);
  ASSERT_EQ(host.dialogs->queries.size(), 1u);
  EXPECT_EQ(host.dialogs->queries[0].caption, "Edit value");
  EXPECT_EQ(host.dialogs->queries[0].prompt, "New value:");
  EXPECT_EQ(host.dialogs->queries[0].preset, "one");
}

// With "uno" the first entry is removed and the new text goes in behind "three", so its place is
// lost. An empty answer removes the entry for good, while a cancel keeps both its text and its
// place.
INSTANTIATE_TEST_SUITE_P(Answers, EditingAnEntry,
                         ::testing::Values(EditCase{"uno", {"two", "three", "uno"}},
                                           EditCase{"", {"two", "three"}},
                                           EditCase{"two", {"two", "three", "two"}},  // not tested against others
                                           EditCase{nullptr, {"one", "two", "three"}}));

TEST_F(FilesAndDirList, DeleteRemovesEverySelectedEntry) {
  frame.SetEntries({"a", "b", "c", "d"});
  // Both numbers are positions in the list before the delete. If "b" went first and nothing
  // allowed for it, "d" would move from 3 to 2 and be missed.
  frame.Select({3, 1});
  frame.DeleteSelected();
  EXPECT_EQ(frame.Entries(), (Entries{"a", "c"}));
}

// A page that refuses some names and rewrites others.
class TCheckingFrame : public TFilesAndDirListFrame {
 public:
  // The name is passed by reference, so what is left in it on return is what goes into the list.
  // False keeps it out, whatever it holds.
  bool CheckFileName(std::string& name) override {
    if (name.ends_with(".exe")) return false;
    // Cuts off the five characters of "/srv/".
    if (name.starts_with("/srv/")) name = name.substr(5);
    return true;
  }
};

TEST(FilesAndDirListCheck, RefusedNamesStayOutAndRewrittenOnesGoInRewritten) {
  testing::ScopedFileDialogs host;
  TCheckingFrame frame;
  // The refused name comes first, to show that it does not end the loop over the others.
  host.dialogs->answers = {{true, {"/srv/tool.exe", "/srv/notes.txt"}, 1}};
  frame.AddFiles();
  EXPECT_EQ(frame.Entries(), (Entries{"notes.txt"}));
}

TEST(FilesAndDirListMenu, AddEnablesTheAllowedEntries) {
  TFilesAndDirListFrame frame;
  // Only folders are switched off. Files and other filespecs are allowed without being asked for.
  frame.SetAllowFolders(false);
  frame.Add();
  EXPECT_TRUE(frame.Control("menuFiles").Enabled);
  EXPECT_FALSE(frame.Control("menuFolder").Enabled);
  EXPECT_TRUE(frame.Control("menuOther").Enabled);
  // The frame used by itself, not through a derived page, gives this name.
  EXPECT_EQ(frame.PageName(), "Unknown");
}

TEST(FilesAndDirListHeading, TheBevelRunsFromBesideTheHeadingToItsFixedEnd) {
  TFilesAndDirListFrame frame;
  EXPECT_EQ(frame.Control("lblHeading").Caption, "Exclude Files");
  // The second argument moves the line beside the heading: 80 puts its left edge at 90. Its right
  // end is then 90 + 400 = 490, and as that end is fixed, a larger left edge means a shorter line.
  frame.SetHeading("Job Files", 80);
  EXPECT_EQ(frame.Control("lblHeading").Caption, "Job Files");
  EXPECT_EQ(frame.Bevel().Left, 90);
  EXPECT_EQ(frame.Bevel().Width, 400);
}

}  // namespace
}  // namespace quillon
