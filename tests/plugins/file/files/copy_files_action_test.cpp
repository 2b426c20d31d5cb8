// Copy File(s) and Move File(s) in a temporary tree: recursion into a target tree, the first
// match of a plain name, the zero-files rule, the policies for an existing target, and a copy
// terminated part-way.
#include "plugins/file/files/copy_files_action.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/base/errno_text.h"
#include "file_action_fixture.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class CopyFilesTest : public testing::FileActionTest {
 protected:
  // Sets just the two paths and leaves the rest at the action's defaults, which the tests rely on:
  // an existing writable target is replaced, and zero files is a failure. A spec with wildcards
  // also turns on TargetIsDir; a plain name doesn't, so tests that copy one into a folder set it
  // themselves.
  std::shared_ptr<TCopyFilesAction> Copy(const std::string& spec, const std::string& target) {
    auto action = MakeAction<TCopyFilesAction>();
    action->SetFileSpec(spec);
    action->SetTarget(target);
    return action;
  }
};

// The part of each path below src is appended to the target, so src/a/c/d.txt lands in
// out/a/c/d.txt. The pattern picks files; the folder "a" doesn't match *.txt and is walked all the
// same.
TEST_F(CopyFilesTest, ARecursiveCopyMirrorsTheTreeBelowThePatternsFolder) {
  Put("src/a.txt", "a");
  Put("src/skip.log", "l");
  MakeFolder("src/a/c");
  Put("src/a/b.txt", "b");
  Put("src/a/c/d.txt", "d");
  auto action = Copy(folder_ / "src/*.txt", folder_ / "out");
  action->SetRecurse(true);
  // Neither out nor its subfolders exist yet; Force lets the action make them.
  action->SetForce(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "out/a.txt"), "a");
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "out/a/b.txt"), "b");
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "out/a/c/d.txt"), "d");
  EXPECT_FALSE(Exists("out/skip.log"));
  // A copy that dropped the subfolders would put b.txt directly into out.
  EXPECT_FALSE(Exists("out/b.txt"));
  EXPECT_EQ(action->GetFilesAffected(), 3);
  EXPECT_EQ(Lines().front(), "Information: Copying files: " + folder_ / "src/*.txt" + " -> " + folder_ / "out");
  EXPECT_TRUE(Logged("Information: Copied " + folder_ / "src/a/b.txt" + " to " + folder_ / "out/a/b.txt"));
  EXPECT_EQ(Lines().back(), "Success: 3 files copied");
  EXPECT_EQ(context_->Records(TFakeActionContext::Call::StartGroup).at(0).name, "Files Copied");
}

// A target inside the source tree, and the folders made on the way to it, are never walked: the
// files are copied once, not again into a copy of the copy.
TEST_F(CopyFilesTest, ARecursiveCopyNeverWalksItsOwnOutput) {
  // The four targets reach the source tree in different ways: a plain subfolder, one with several
  // missing folders above it, one spelled with "./" and a trailing slash, and a link leading
  // outside. Comparing the path texts wouldn't recognise the third and fourth.
  for (const char* target : {"src/backup", "src/made/on/the/way", "src/./backup/", "src/link-to-out"}) {
    // Each round starts from empty trees, because the previous round left its copies inside src,
    // where they would be found as sources.
    fs::remove_all(folder_ / "src");
    fs::remove_all(folder_ / "out");
    Put("src/a.txt", "a");
    Put("src/b.txt", "b");
    MakeFolder("out");
    fs::create_directory_symlink(folder_ / "out", folder_ / "src/link-to-out");
    auto action = Copy(folder_ / "src/*.txt", folder_ / target);
    action->SetRecurse(true);
    action->SetForce(true);
    ASSERT_TRUE(Run(*action)) << target << "\n" << Log();
    // The tree has two matching files. Walking into the target would find the fresh copies too and
    // bring the count above 2.
    EXPECT_EQ(action->GetFilesAffected(), 2) << target << "\n" << Log();
    EXPECT_EQ(Lines().back(), "Success: 2 files copied") << target;
    const std::string copy = folder_ / (std::string(target) + "/a.txt");
    EXPECT_EQ(testing::TempFolder::Read(copy), "a") << target;
  }
  // In the last round the target is the link itself; following it as a source folder would have
  // mirrored it into out under its own name.
  EXPECT_FALSE(Exists("out/link-to-out"));
  EXPECT_FALSE(Exists("src/made/on/the/way/made"));
}

// A pipe, however it is reached, is never opened: the run goes on past it with a warning.
TEST_F(CopyFilesTest, APipeIsSkippedWithAWarningNamingIt) {
  Put("src/a.txt", "a");
  MakeFolder("src/sub");
  // Opening a pipe for reading blocks until a writer appears, so an action that opened this one
  // would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((folder_ / "src/sub/pipe.txt").c_str(), 0644), 0);
  // The link has an ordinary look until it is resolved; the check must look at what it leads to.
  fs::create_symlink(folder_ / "src/sub/pipe.txt", folder_ / "src/sub/to-pipe.txt");
  auto action = Copy(folder_ / "src/*.txt", folder_ / "out");
  action->SetRecurse(true);
  action->SetForce(true);
  ASSERT_TRUE(Run(*action)) << Log();
  // The two skipped names neither count as copied nor make the run fail.
  EXPECT_EQ(action->GetFilesAffected(), 1);
  for (const char* name : {"pipe.txt", "to-pipe.txt"}) {
    EXPECT_TRUE(Logged("Warning: Skipping " + folder_ / "src/sub/" + name +
                       ": neither a file nor a folder (a pipe, a device or a socket)"))
        << Log();
    EXPECT_FALSE(Exists(std::string("out/sub/") + name));
  }
}

TEST_F(CopyFilesTest, BackslashesInThePatternAreDelimiters) {
  Put("src/a.txt", "a");
  // The paths are joined with + to keep the backslashes as they are. To the file system here a
  // backslash is an ordinary character in a name, so the action has to turn it into a delimiter
  // before it searches.
  auto action = Copy(folder_.Path() + "\\src\\*.txt", folder_.Path() + "\\out\\");
  action->SetForce(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "out/a.txt"), "a");
}

TEST_F(CopyFilesTest, APlainNameCopiesItsFirstMatchAndWithRecurseTheSameNameBelow) {
  Put("src/a.txt", "top");
  Put("src/sub/a.txt", "sub");
  Put("src/sub/other.txt", "o");
  auto action = Copy(folder_ / "src/a.txt", folder_ / "out");
  action->SetTargetIsDir(true);
  action->SetForce(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(action->GetFilesAffected(), 1);
  EXPECT_FALSE(Exists("out/sub"));

  // The second run uses the same action and finds out/a.txt already there, which the default
  // policy replaces. Recursion looks for the same plain name in the folders below, so sub/a.txt is
  // taken and sub/other.txt is not.
  action->SetRecurse(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "out/sub/a.txt"), "sub");
  EXPECT_FALSE(Exists("out/sub/other.txt"));
}

TEST_F(CopyFilesTest, NoMatchFailsWithTwoLinesOrSucceedsWithACountOfZero) {
  MakeFolder("src");
  const std::string spec = folder_ / "src/*.txt";
  auto action = Copy(spec, folder_ / "out");
  EXPECT_FALSE(Run(*action));
  // The whole log is compared, so an additional line fails the test as well: the heading, the
  // search that found nothing, then the rule that turns this into a failure.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Information: Copying files: " + spec + " -> " + folder_ / "out",
                                               "Error: File not found \"" + spec + "\"",
                                               "Error: Failing because zero files copied"}));
  action->SetFailIfZeroFiles(false);
  EXPECT_TRUE(Run(*action));
  EXPECT_EQ(Lines().back(), "Success: 0 files copied");
}

TEST_F(CopyFilesTest, ForceThatCannotMakeTheFolderFailsNamingIt) {
  Put("src/a.txt", "a");
  // With a file at "blocker", the system can't create "blocker/out" and answers ENOTDIR, whose
  // text must end the message.
  Put("blocker", "a file where a folder should go");
  auto action = Copy(folder_ / "src/*.txt", folder_ / "blocker/out");
  action->SetForce(true);
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().back(), "Error: Failed to create directory structure for directory \"" + folder_ / "blocker/out" +
                                "\". " + ErrnoText(ENOTDIR));
}

// The rows are filled by position, and five flags stand side by side, so a field added or moved
// here changes the meaning of each row in the table without a compile error.
struct ExistingCase {
  const char* name;
  bool failIfExists, overwrite, overwriteReadOnly, clearAttributes, targetReadOnly;
  bool result;
  const char* line;  // with {S} and {D} standing for the source and target
  // Decides two expectations: whether one file is counted and whether the target reads "new" or
  // "old".
  bool replaced;
  bool readOnlyAfter;
};

class ExistingTarget : public CopyFilesTest, public ::testing::WithParamInterface<ExistingCase> {};

// Each row runs one copy of new.txt onto old.txt and checks the result, the log line, the count,
// the bytes and the read-only state, so a refusal that still changed the target would show.
TEST_P(ExistingTarget, FollowsThePolicy) {
  const ExistingCase& c = GetParam();
  const std::string source = Put("new.txt", "new");
  const std::string target = Put("old.txt", "old");
  if (c.targetReadOnly) MakeReadOnly("old.txt");
  auto action = Copy(source, target);
  action->SetFailIfExists(c.failIfExists);
  action->SetOverwrite(c.overwrite);
  action->SetOverwriteReadOnly(c.overwriteReadOnly);
  action->SetClearAttributes(c.clearAttributes);
  // The zero-files rule is switched off so that the result tells about the policy alone; otherwise
  // the Skip row would fail for having copied nothing.
  action->SetFailIfZeroFiles(false);
  EXPECT_EQ(Run(*action), c.result) << Log();
  std::string line = c.line;
  // Source and target paths are known only at run time, so the table holds placeholders. Each is
  // three characters long and replaced once; a line without one, such as the Skip row's without
  // {S}, stays as it is.
  if (const size_t at = line.find("{S}"); at != std::string::npos) line.replace(at, 3, source);
  if (const size_t at = line.find("{D}"); at != std::string::npos) line.replace(at, 3, target);
  EXPECT_TRUE(Logged(line)) << Log();
  EXPECT_EQ(action->GetFilesAffected(), c.replaced ? 1 : 0);
  EXPECT_EQ(testing::TempFolder::Read(target), c.replaced ? "new" : "old");
  EXPECT_EQ(ReadOnly("old.txt"), c.readOnlyAfter);
}

// FailIfExists wins even with both overwrite flags on. ReadOnlyRefused needs the second flag as
// well as the first and leaves bytes and mode alone. In ReadOnlyOverwritten the target ends up
// writable although clearAttributes is off: the copy takes its mode from the source, not from the
// file it replaces.
INSTANTIATE_TEST_SUITE_P(
    Policies, ExistingTarget,
    ::testing::Values(
        ExistingCase{"FailIfExists", true, true, true, false, false, false, "Error: Failed to copy File : {S} -> {D}", false,
                     false},
        ExistingCase{"Skip", false, false, false, false, false, true, "Information: Skipping existing file {D}", false,
                     false},
        ExistingCase{"Overwrite", false, true, false, false, false, true, "Information: Copied {S} to {D}", true, false},
        ExistingCase{"ReadOnlyRefused", false, true, false, false, true, false,
                     "Error: Failed to copy File : {S} -> {D}", false, true},
        ExistingCase{"ReadOnlyOverwritten", false, true, true, false, true, true, "Information: Copied {S} to {D}", true,
                     false},
        ExistingCase{"ReadOnlyCleared", false, true, true, true, true, true, "Information: Copied {S} to {D}", true,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyFilesTest, TheRefusalsSayWhy) {
  const std::string source = Put("new.txt", "new");
  const std::string target = Put("old.txt", "old");
  auto action = Copy(source, target);
  action->SetFailIfExists(true);
  EXPECT_FALSE(Run(*action));
  // The reason comes as a line of its own after the general "Failed to copy File" line that the
  // table above looks for.
  EXPECT_EQ(Lines().at(Lines().size() - 1), "Error: File Already Exists!");
  // With this flag off the next refusal can come only from the read-only state, since overwriting
  // a read-only file hasn't been allowed.
  action->SetFailIfExists(false);
  MakeReadOnly("old.txt");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().back(), "Error: File Already Exists and is marked as Read Only");
}

TEST_F(CopyFilesTest, ClearAttributesMakesTheCopyOfAReadOnlyFileWritable) {
  Put("ro.txt", "r");
  MakeReadOnly("ro.txt");
  auto action = Copy(folder_ / "ro.txt", folder_ / "copy.txt");
  ASSERT_TRUE(Run(*action)) << Log();
  // Without ClearAttributes the read-only state travels with the copy.
  EXPECT_TRUE(ReadOnly("copy.txt"));
  fs::permissions(folder_ / "copy.txt", fs::perms::owner_write, fs::perm_options::add);
  // Removing the first copy gives the second run a free name, so the rule for existing read-only
  // targets plays no part in it.
  fs::remove(folder_ / "copy.txt");
  action->SetClearAttributes(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_FALSE(ReadOnly("copy.txt"));
}

TEST_F(CopyFilesTest, AFailureAfterSomeFilesSaysHowManyWereDone) {
  for (const char* name : {"src/a.txt", "src/b.txt", "src/c.txt"}) Put(name, "x");
  MakeFolder("out");
  // The files are taken in the order a, b, c: a.txt is copied, b.txt meets the full disc, and
  // c.txt isn't tried any more. That gives the count of 1 in the last line.
  files_.Fail(testing::TFaultyFileSystem::TCall::Copy, "b.txt", ENOSPC);
  auto action = Copy(folder_ / "src/*.txt", folder_ / "out");
  EXPECT_FALSE(Run(*action));
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  // The end of the log is read backwards: the count of files done is last, the system's reason
  // comes before it, and the pair of paths before that. The "Win32 Error" label carries the errno
  // text.
  EXPECT_EQ(lines[lines.size() - 3],
            "Error: Failed to copy File : " + folder_ / "src/b.txt" + " -> " + folder_ / "out/b.txt");
  EXPECT_EQ(lines[lines.size() - 2], "Error: Win32 Error : " + ErrnoText(ENOSPC));
  EXPECT_EQ(lines.back(), "Error: 1 files copied before error occurred");
  EXPECT_FALSE(Exists("out/c.txt"));
}

// Terminates the action from another thread once the copy is under way.
class TTerminatingFiles : public testing::TFaultyFileSystem {
 public:
  // Must be set before the run starts, because the third chunk calls through it. The pointer
  // doesn't own the action; the test keeps it alive.
  TKWAction* action = nullptr;
  int chunks = 0;

 protected:
  ssize_t TransferChunk(TChunkCopier& copier, size_t most) override {
    // The join makes the timing certain: the termination has been requested before the third chunk
    // is passed on, though it came from another thread. That chunk is still transferred, so the
    // copy has to notice the request afterwards.
    if (++chunks == 3) std::thread([this] { action->TerminateAction(); }).join();
    return TFaultyFileSystem::TransferChunk(copier, most);
  }
};

// Where the file system lets copies run on several threads, the first tries run ahead of the
// walk; the log still tells each file in its turn, word for word as when they are copied one by
// one: existing targets skipped, a pipe passed over, the folders below after the files, and a
// folder in a target's way that stops the copy, with the count of the files done before it.
TEST_F(CopyFilesTest, FilesCopiedAheadAreReportedAsWhenCopiedOneByOne) {
  // Files f100 to f139 go into src and f140 to f159 into src/below. Sizes grow by 997 bytes, from
  // an empty f100 to 58,823 bytes for f159, so copies running at once are likely to finish out of
  // order. Starting at 100 keeps the numbers at three digits, so names sort as numbers do.
  for (int i = 0; i < 60; ++i) {
    const std::string folder = i < 40 ? "src/" : "src/below/";
    Put(folder + "f" + std::to_string(100 + i) + ".txt", std::string(size_t(i) * 997, char('a' + i % 26)));
  }
  ASSERT_EQ(::mkfifo((folder_ / "src/f120.pipe").c_str(), 0600), 0);
  // Builds the same target tree anew and returns the log, so the two runs differ only in how the
  // copies are carried out.
  const auto run = [&] {
    fs::remove_all(folder_ / "out");
    for (const char* name : {"f103.txt", "f117.txt", "f118.txt", "f131.txt", "below/f145.txt"}) {
      Put(std::string("out/") + name, "old");
    }
    // A folder stands where the file f152.txt should go. Copying onto it gives EISDIR and ends the
    // run, hence the expected failure below.
    MakeFolder("out/below/f152.txt");
    auto action = Copy(folder_ / "src/*", folder_ / "out");
    action->SetRecurse(true);
    action->SetForce(true);
    // With overwriting off, the five files marked "old" are skipped, in both folders and twice in
    // a row at f117 and f118.
    action->SetOverwrite(false);
    action->SetFailIfZeroFiles(false);
    EXPECT_FALSE(Run(*action));
    return Lines();
  };
  const std::vector<std::string> ahead = run();
  EXPECT_TRUE(Logged("Information: Skipping existing file " + folder_ / "out/f117.txt")) << Log();
  EXPECT_TRUE(Logged("Error: Win32 Error : " + ErrnoText(EISDIR))) << Log();
  // Only the ending is checked here; the number before it is covered by comparing the two runs.
  EXPECT_TRUE(ahead.back().ends_with(" files copied before error occurred")) << Log();
  // Any fault asked for keeps the double's copies on one thread.
  files_.Fail(testing::TFaultyFileSystem::TCall::Copy, "no such file", EIO);
  // Without this check the second run might copy on several threads too, and the comparison would
  // prove nothing.
  ASSERT_FALSE(files_.CopiesConcurrently());
  // Compares line by line, so a line that is missing, reworded or out of turn fails.
  EXPECT_EQ(run(), ahead);
}

TEST_F(CopyFilesTest, TerminatingALargeCopyLeavesNoTargetAndNoTemporaryFile) {
  const std::string source = folder_ / "big.bin";
  // Data throughout: holes are passed over without a chunk to copy.
  const int fd = ::open(source.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(1 << 20, 'b');
  // Sixteen blocks of 1 MiB give a file of 16 MiB, long enough for the copy to be under way when
  // the third chunk stops it.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(::write(fd, block.data(), block.size()), ssize_t(block.size()));
  ::close(fd);
  MakeFolder("out");
  auto action = Copy(source, folder_ / "out/big.bin");
  TTerminatingFiles terminating;
  terminating.action = action.get();
  // Puts the terminating double in place of the fixture's file system and keeps the fixture's
  // clock. It has to happen before the run.
  action->SetFileSystem(&terminating, &clock_);
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Failed to copy File : " + source + " -> " + folder_ / "out/big.bin")) << Log();
  // This is the text of ECANCELED: a termination is reported through the same pair of lines as a
  // failure of the system.
  EXPECT_TRUE(Logged("Error: Win32 Error : Operation canceled")) << Log();
  // An empty folder rules out both a partial big.bin and a temporary file under another name.
  EXPECT_TRUE(fs::is_empty(folder_ / "out"));
  // The request arrives at chunk 3; the bound allows up to six more before the copy must have
  // ended.
  EXPECT_LT(terminating.chunks, 10);
}

TEST_F(CopyFilesTest, ProgressIsReportedWhenThePercentageChanges) {
  Put("src/a.txt", std::string(3000, 'x'));
  auto action = Copy(folder_ / "src/a.txt", folder_ / "b.txt");
  ASSERT_TRUE(Run(*action));
  const auto progress = context_->Records(TFakeActionContext::Call::Progress);
  // Exactly two reports, 0 at the start and 100 at the end: a file of 3000 bytes passes no
  // percentage in between that would be reported.
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[0].number, 0);
  EXPECT_EQ(progress[1].number, 100);
  EXPECT_EQ(progress[1].text, "Copying File : " + folder_ / "src/a.txt" + " to : " + folder_ / "b.txt");
}

// A copy onto a target already there starts its progress once, after the policy had its say,
// and a skipped file starts none.
TEST_F(CopyFilesTest, ProgressStartsOnceForAReplacedTargetAndNeverForASkippedOne) {
  Put("src/a.txt", std::string(3000, 'x'));
  Put("b.txt", "old");
  auto action = Copy(folder_ / "src/a.txt", folder_ / "b.txt");
  ASSERT_TRUE(Run(*action)) << Log();
  auto progress = context_->Records(TFakeActionContext::Call::Progress);
  // A start reported before the policy was asked, and again for the replacing copy, would give a
  // third record.
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[0].number, 0);
  EXPECT_EQ(progress[1].number, 100);
  action->SetOverwrite(false);
  action->SetFailIfZeroFiles(false);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(context_->Records(TFakeActionContext::Call::Progress).empty());
}

// The two settings pull each other along: a new spec with wildcards or turning on Recurse turns on
// TargetIsDir, and turning off TargetIsDir turns off Recurse. The order of calls matters, so a
// caller who wants the flag off has to clear it after setting the spec.
TEST(CopyFilesRules, TheSettersKeepWildcardsAndRecursionInAFolder) {
  TCopyFilesAction action;
  action.SetFileSpec("/in/a.txt");
  EXPECT_FALSE(action.GetTargetIsDir());
  action.SetFileSpec("/in/*.txt");
  EXPECT_TRUE(action.GetTargetIsDir());
  action.SetTargetIsDir(false);
  // Setting an equal text has no side effects, so the flag cleared by hand stays cleared.
  action.SetFileSpec("/in/*.txt");  // the same text: no change
  EXPECT_FALSE(action.GetTargetIsDir());
  action.SetRecurse(true);
  EXPECT_TRUE(action.GetTargetIsDir());
  action.SetTargetIsDir(false);
  EXPECT_FALSE(action.GetRecurse());
}

// The move is checked at the level of published properties: looking up "Recurse" finds nothing
// there, while the copy has it.
TEST(CopyFilesRules, OnlyTheCopyPublishesRecurse) {
  EXPECT_NE(TCopyFilesAction::StaticClass().FindProperty("Recurse"), nullptr);
  EXPECT_EQ(TMoveFilesAction::StaticClass().FindProperty("Recurse"), nullptr);
  TMoveFilesAction move;
  move.SetFileSpec("/a/b.txt");
  move.SetTarget("/c");
  EXPECT_EQ(move.GetFormattedDescription(), "Move File(s) [ /a/b.txt -> /c ]");
}

class MoveFilesTest : public testing::FileActionTest {};

TEST_F(MoveFilesTest, MovesAndCountsTheSameFileWithoutTouchingIt) {
  Put("a.txt", "a");
  auto action = MakeAction<TMoveFilesAction>();
  action->SetFileSpec(folder_ / "a.txt");
  action->SetTarget(folder_ / "b.txt");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "b.txt"), "a");
  EXPECT_TRUE(Logged("Information: Moved " + folder_ / "a.txt" + " to " + folder_ / "b.txt"));

  // Source and target are now the same path. The file must survive, as a move that copied and then
  // deleted the source would lose it, and it still counts, which gives "1 files moved" for a run
  // that moved nothing.
  action->SetFileSpec(folder_ / "b.txt");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Information: Skipping same file " + folder_ / "b.txt"));
  EXPECT_EQ(Lines().back(), "Success: 1 files moved");
}

TEST_F(MoveFilesTest, AnExistingTargetIsReplacedOnlyWithOverwrite) {
  Put("a.txt", "new");
  Put("b.txt", "old");
  auto action = MakeAction<TMoveFilesAction>();
  action->SetFileSpec(folder_ / "a.txt");
  action->SetTarget(folder_ / "b.txt");
  action->SetOverwrite(false);
  // The refused move handles zero files; with this rule off the run succeeds, and what remains to
  // check is that the source is still in place.
  action->SetFailIfZeroFiles(false);
  ASSERT_TRUE(Run(*action));
  EXPECT_TRUE(Exists("a.txt"));
  action->SetOverwrite(true);
  ASSERT_TRUE(Run(*action));
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "b.txt"), "new");
}

}  // namespace
}  // namespace quillon
