/*
 * Checks that values survive the way from a program action into its page and back, and that the
 * page refuses numbers it cannot store. Most tests follow one path: set up the action, let the
 * page read it, change controls, call UpdateActions where enabled or visible states matter, write
 * back and compare. Several change the action between the read and the write, or leave controls
 * disabled, to show what the page itself carries. The last test runs the same path through the
 * registered page for a whole project and compares the saved file with its source.
 */
#include "plugins/file/pages/run_program_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_service.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/design/fake_design_host.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/package_load_context.h"
#include "core/utils/temp_folder.h"
#include "plugins/file/kwfile_registration.h"
#include "plugins/file/pages/run_dos_readme_frame.h"
#include "plugins/file/run_program_action.h"
#include "test_paths.h"

namespace quillon {
namespace {

// Links a stored code page with the combo item that shows it. The values 1, 0 and 65001 have items
// of their own at 0, 1 and 2; other numbers, such as 1252, use item 3 and appear in the number
// field.
struct CodePageCase {
  int32_t stored;
  int item;
  bool numberShown;
};

class CodePages : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePages, ShowTheirItemAndComeBackUnchanged) {
  auto action = std::make_shared<TRunProgramAction>();
  action->SetOutputCodePage(GetParam().stored);
  TRunProgramFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbCodePage").ItemIndex, GetParam().item);
  EXPECT_EQ(page.Control("edtCodePage").Visible, GetParam().numberShown);
  // No row stores -7, so the comparison after the write can succeed only if the page put the
  // original number back.
  action->SetOutputCodePage(-7);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetOutputCodePage(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Stored, CodePages,
                         ::testing::Values(CodePageCase{1, 0, false}, CodePageCase{0, 1, false},
                                           CodePageCase{65001, 2, false}, CodePageCase{1252, 3, true},
                                           CodePageCase{437, 3, true}));

TEST(RunProgramFrame, ATypedCustomCodePageIsStoredAndANonNumberIsRefused) {
  auto action = std::make_shared<TRunProgramAction>();
  TRunProgramFrame page;
  page.ReadActionData(*action);
  page.Control("cmbCodePage").ItemIndex = TRunProgramFrame::kCodePageCustom;
  // The number field appears only after this call, because the combo was changed from code.
  page.UpdateActions();
  EXPECT_TRUE(page.Control("edtCodePage").Visible);
  page.Control("edtCodePage").Text = "1252";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetOutputCodePage(), 1252);
  // The whole text must be a number: "12x" is refused and not cut down to 12. The exception comes
  // from the write, so a caller has to expect it there.
  page.Control("edtCodePage").Text = "12x";
  EXPECT_THROW(page.WriteActionData(*action), EKWException);
}

// The box is ticked only if both flags are set, and what is shown is also what gets stored.
struct OutputCase {
  bool wait, log;
  bool shownTicked, stored;
};

class LogOutput : public ::testing::TestWithParam<OutputCase> {};

// "Log output" reads ticked only while the program is waited for, and is stored that way.
TEST_P(LogOutput, FollowsWaitingForCompletion) {
  // With waiting off and logging on, the page shows the box clear and disabled. Writing without
  // any edit then stores false, so this combination does not survive a read and a write.
  auto action = std::make_shared<TRunProgramAction>();
  action->SetWaitForCompletion(GetParam().wait);
  action->SetCaptureOutput(GetParam().log);
  TRunProgramFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("chkLogOutput").Checked, GetParam().shownTicked);
  EXPECT_EQ(page.Control("chkLogOutput").Enabled, GetParam().wait);
  EXPECT_EQ(page.Control("chkCheckExitCode").Enabled, GetParam().wait);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetCaptureOutput(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Flags, LogOutput,
                         ::testing::Values(OutputCase{true, true, true, true}, OutputCase{false, true, false, false},
                                           OutputCase{true, false, false, false},
                                           OutputCase{false, false, false, false}));

TEST(RunProgramFrame, TheComparatorsIndexIsItsOrdinalAndTheCheckEnablesIt) {
  auto action = std::make_shared<TRunProgramAction>();
  action->SetReturnCodeComparator(rcGreaterThanEqualTo);
  // This is the largest unsigned 32-bit value. The field has to show it as such, where a signed
  // conversion would give -1.
  action->SetReturnCodeToCheck(4294967295u);
  TRunProgramFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbComparator").ItemIndex, int(rcGreaterThanEqualTo));
  // The items are looked up by the enumeration's ordinal, so the order of the texts in the combo
  // must follow the order of the enumeration.
  EXPECT_EQ(page.Control("cmbComparator").Items[rcGreaterThanEqualTo], "greater than or equal to");
  EXPECT_EQ(page.Control("edtValue").Text, "4294967295");
  EXPECT_TRUE(page.Control("cmbComparator").Enabled);
  page.Control("chkCheckExitCode").Checked = false;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("cmbComparator").Enabled);
  EXPECT_FALSE(page.Control("edtValue").Enabled);

  // Both controls are disabled now, and their new values must be stored all the same; only the
  // flag for the check itself is written as off.
  page.Control("cmbComparator").ItemIndex = int(rcLessThan);
  page.Control("edtValue").Text = "3";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetReturnCodeComparator(), rcLessThan);
  EXPECT_EQ(action->GetReturnCodeToCheck(), 3u);
  EXPECT_FALSE(action->GetEnableReturnCodeCheck());
  // The range is checked even though the exit code check is off, because the field is parsed on
  // each write.
  page.Control("edtValue").Text = "4294967296";  // past the unsigned 32-bit range
  EXPECT_THROW(page.WriteActionData(*action), EKWException);
}

TEST(RunProgramFrame, BrowsingExpandsThroughTheActionAndAsksForAnExistingProgram) {
  testing::ScopedFileDialogs host;
  auto action = std::make_shared<TRunProgramAction>();
  action->SetProgramName("/usr/bin/env");
  TRunProgramFrame page;
  page.ReadActionData(*action);
  // The answers are used up in the order the dialogs are opened, so the program comes first and
  // the folder second. Swapping the two browse calls would put each path into the wrong field.
  host.dialogs->answers = {{true, {"/usr/bin/make"}, 3}, {true, {"/srv/build"}, 1}};
  page.BrowseProgram();
  page.BrowseStartDirectory();
  EXPECT_EQ(page.Control("edtProgram").Text, "/usr/bin/make");
  EXPECT_EQ(page.Control("edtStartDir").Text, "/srv/build");
  // The test stops here unless both dialogs were requested, since the checks below index into the
  // requests.
  ASSERT_EQ(host.dialogs->requests.size(), 2u);
  EXPECT_EQ(host.dialogs->requests[0].Title, "Select Program File");
  EXPECT_EQ(host.dialogs->requests[0].Filter,
            "Program Files (*.exe,*.com)|*.exe;*.com|Batch Files (*.bat)|*.bat|All Files (*.*)|*.*");
  // The options are a set of bits, so only this one is tested and others may be set beside it.
  EXPECT_TRUE(host.dialogs->requests[0].Options & kOpenOptionFileMustExist);
  // The dialog is offered just the last part of the stored path: "/usr/bin/env" becomes "env".
  EXPECT_EQ(host.dialogs->requests[0].FileName, "env");
  EXPECT_EQ(host.dialogs->requests[1].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(host.dialogs->requests[1].Title, "Select Start Directory");
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetProgramName(), "/usr/bin/make");
  EXPECT_EQ(action->GetStartInDir(), "/srv/build");
}

TEST(RunDosCmdFrame, EditsTheCommandWithoutAProgramFile) {
  auto action = std::make_shared<TRunDosCMDAction>();
  action->SetCommand("ls -l");
  TRunDosCmdFrame page;
  // The captions and the hidden program field are checked before any read, so they come from
  // constructing the page and not from the action.
  EXPECT_EQ(page.PageName(), "Program");
  EXPECT_EQ(page.Control("lblHeading").Caption, "DOS command");
  EXPECT_EQ(page.Control("lblParams").Caption, "Command:");
  EXPECT_FALSE(page.Control("edtProgram").Visible);
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("edtParams").Text, "ls -l");
  // The parameter field doubles as the command line here. The write reaches the action's command,
  // and its parameters then give the same text.
  page.Control("edtParams").Text = "echo done";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetCommand(), "echo done");
  EXPECT_EQ(action->GetParams(), "echo done");

  TRunDOSReadme readme;
  EXPECT_EQ(readme.PageName(), "Read Me");
  readme.ReadActionData(*action);
  // Reading and writing the read-me page must leave the action alone, so the command is still the
  // one written by the page before it.
  readme.WriteActionData(*action);
  EXPECT_EQ(action->GetCommand(), "echo done");
}

// Collects the program actions of a tree depth first, each action before its children. A null
// root, or one that is not a TKWAction, gives an empty list, which also ends the recursion for
// such a child.
std::vector<std::shared_ptr<TRunProgramAction>> ProgramActions(const std::shared_ptr<IKWAction>& root) {
  std::vector<std::shared_ptr<TRunProgramAction>> found;
  auto action = std::dynamic_pointer_cast<TKWAction>(root);
  if (!action) return found;
  if (auto program = std::dynamic_pointer_cast<TRunProgramAction>(action)) found.push_back(program);
  // The children are searched even if the action itself was a match, so nested programs are found
  // too.
  for (int32_t i = 0; i < action->GetChildActionCount(); ++i) {
    auto more = ProgramActions(action->GetChildAction(i));
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

// The IDE's round trip of a stored Execute Program: the registered page reads it and writes it
// back, and the project file is written as it was.
TEST(RunProgramFrameInTheIDE, ReadsAndWritesTheSamplesProgramUnchanged) {
  // The core has to be started and the package registered before the sample is read, as its
  // actions and their pages are looked up among what has been registered.
  InitCore();
  TPackageLoadContext ide(true);
  RegisterKWFilePackage(ide);
  const std::string sample = testing::FixturesDir() + "/../../samples/hello.tqp5";
  auto project = TProjectReaderFactory::CreateReader(sample)->LoadFromFile(sample);
  ASSERT_TRUE(project);
  std::vector<std::shared_ptr<TRunProgramAction>> programs;
  auto lists = project->GetActionLists();
  for (int32_t i = 0; i < lists->GetCount(); ++i) {
    auto more = ProgramActions(lists->GetListByIndex(i)->GetRootAction());
    programs.insert(programs.end(), more.begin(), more.end());
  }
  // Without this check a sample with no program action would pass the loop below without testing a
  // single page.
  ASSERT_FALSE(programs.empty());
  for (const auto& program : programs) {
    std::vector<TPropertyPageClass> pages;
    ASSERT_TRUE(ActionServiceInternal()->GetPropertyPages(program->ClassType(), pages));
    // Exactly one page may be registered for the action, and the index below relies on there being
    // at least that one.
    ASSERT_EQ(pages.size(), 1u);
    auto page = pages[0].Create();
    page->ReadActionData(*program);
    page->WriteActionData(*program);
  }
  testing::TempFolder folder;
  const std::string copy = folder / "hello.tqp5";
  // Writing comes after all pages have written to their actions, so a change made by any of them
  // would show up in the file.
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(copy)->WriteToFile(project, copy, UTF8));
  // The contents are compared as a whole, so the sample must be kept in exactly the form the
  // writer produces; even a difference in layout would fail here.
  EXPECT_EQ(testing::TempFolder::Read(copy), testing::TempFolder::Read(sample));
}

}  // namespace
}  // namespace quillon
