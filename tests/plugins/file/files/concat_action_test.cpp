// Concatenate Files over real files: the three destination modes, a missing destination, a
// failure and a stop half-way through, and the messages that say what happened.
#include "plugins/file/files/concat_action.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

// Runs out of space at the second piece it writes.
class TFullDiscConcat : public TConcatAction {
 protected:
  // The count goes up before the test, so call 1 reaches the real write and call 2 fails without
  // writing. With the sources "first" and "second" this leaves the output begun but incomplete.
  bool WriteBytes(int fd, std::string_view bytes) override {
    if (++writes_ == 2) {
      // The cause travels in errno, as with a real failed write; the test using this class looks
      // for its text, "No space left", in the log.
      errno = ENOSPC;
      return false;
    }
    return TConcatAction::WriteBytes(fd, bytes);
  }

 private:
  int writes_ = 0;
};

// Is asked to stop as it writes its first piece, as by a signal arriving then.
class TStoppedConcat : public TConcatAction {
 public:
  int Writes() const { return writes_; }

 protected:
  bool WriteBytes(int fd, std::string_view bytes) override {
    // The stop is raised before the piece is passed on, and that piece is still written. The
    // action therefore has to notice the stop between pieces; if it doesn't, the count reaches 2.
    if (++writes_ == 1) StopSignalled();
    return TConcatAction::WriteBytes(fd, bytes);
  }

 private:
  int writes_ = 0;
};

class ConcatActionTest : public filetest::FileActionTest {
 protected:
  // Prepares the action without creating files: each test writes the sources it wants to exist.
  // The template argument lets a test put in one of the subclasses above while keeping the same
  // paths.
  template <class A = TConcatAction>
  std::shared_ptr<A> Concat(TDestExistsAct mode, const std::string& second = "two.txt") {
    auto action = Make<A>();
    action->SetSourceFile1(folder_ / "one.txt");
    // With an empty name the setter isn't called, so the action keeps its initial blank second
    // source, the case that is accepted when appending and refused otherwise.
    if (!second.empty()) action->SetSourceFile2(folder_ / second);
    action->SetDestinationFile(folder_ / "out.txt");
    action->SetDestExistsAction(mode);
    return action;
  }
  // Counts the direct entries of the folder. A temporary file left beside the destination raises
  // the number, whatever its name.
  std::size_t FilesInFolder() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) ++count;
    return count;
  }
};

struct ModeCase {
  const char* name;
  TDestExistsAct mode;
  bool destinationExists;
  bool secondSource;
  bool succeeds;
  const char* result;  // the destination afterwards
};

// The fixture already brings in the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second copy of that base.
class ConcatModes : public ConcatActionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ConcatModes, LeaveTheDestinationAsTheModeSays) {
  folder_.Write("one.txt", "1");
  folder_.Write("two.txt", "22");
  if (GetParam().destinationExists) folder_.Write("out.txt", "old");
  auto action = Concat(GetParam().mode, GetParam().secondSource ? "two.txt" : "");
  EXPECT_EQ(Run(*action), GetParam().succeeds) << Log();
  EXPECT_EQ(folder_.Read(folder_ / "out.txt"), GetParam().result);
  // Three holds for each row: two.txt is written even when the action isn't given it, and out.txt
  // either was there before or has been created by the run.
  EXPECT_EQ(FilesInFolder(), 3u) << "no temporary file stays behind";
}

// The sources are "1" and "22", so the result shows what was kept and in which order: appending
// both to "old" gives "old122", overwriting gives "122". The two rows without a second source use
// the append mode, one of them with no destination to append to.
INSTANTIATE_TEST_SUITE_P(
    Table, ConcatModes,
    ::testing::Values(ModeCase{"NewDestination", FailIfExists, false, true, true, "122"},
                      ModeCase{"FailWhenThere", FailIfExists, true, true, false, "old"},
                      ModeCase{"AppendBoth", AppendIfExists, true, true, true, "old122"},
                      ModeCase{"AppendWithoutSecond", AppendIfExists, true, false, true, "old1"},
                      ModeCase{"AppendCreatesMissing", AppendIfExists, false, false, true, "1"},
                      ModeCase{"Overwrite", OverwriteIfExists, true, true, true, "122"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

struct StopCase {
  const char* name;
  TDestExistsAct mode;
  bool destinationExists;
};

class ConcatStops : public ConcatActionTest, public ::testing::WithParamInterface<StopCase> {};

// The stop ends the copy before its next piece; the destination is as it was, or not there.
TEST_P(ConcatStops, LeaveTheDestinationAsItWas) {
  // 3 << 20 is 3,145,728 bytes, large enough to take several pieces as long as a piece is smaller
  // than that, so the stop falls inside the first source and not between the two.
  folder_.Write("one.txt", std::string(std::size_t(3) << 20, 'a'));
  folder_.Write("two.txt", "22");
  if (GetParam().destinationExists) folder_.Write("out.txt", "old");
  auto action = Concat<TStoppedConcat>(GetParam().mode);
  EXPECT_FALSE(Run(*action)) << Log();
  EXPECT_EQ(action->Writes(), 1) << "the copy went on after the stop";
  if (GetParam().destinationExists) {
    EXPECT_EQ(folder_.Read(folder_ / "out.txt"), "old");
  } else {
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.txt"));
  }
  // The two sources stay, plus the old destination where there was one: 3 or 2 entries.
  EXPECT_EQ(FilesInFolder(), GetParam().destinationExists ? 3u : 2u) << "no temporary file stays behind";
  // The / binds tighter than the +, so the path is joined first and then added to the text.
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Concatenation stopped; " + folder_ / "out.txt" + " was left as it was"))
      << Log();
  // An error line alone isn't enough; a run that reported the stop and then went on to announce
  // success would fail here.
  for (const std::string& line : context_->Messages()) EXPECT_FALSE(line.starts_with("Success")) << line;
}

// Both situations are covered for appending: an old destination must keep its bytes, and a missing
// one must not appear as a partial file.
INSTANTIATE_TEST_SUITE_P(Table, ConcatStops,
                         ::testing::Values(StopCase{"NewDestination", FailIfExists, false},
                                           StopCase{"Overwrite", OverwriteIfExists, true},
                                           StopCase{"Append", AppendIfExists, true},
                                           StopCase{"AppendCreatesMissing", AppendIfExists, false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST_F(ConcatActionTest, LogsWhatWasCopiedAndWhereItWent) {
  folder_.Write("one.txt", "1");
  folder_.Write("two.txt", "22");
  ASSERT_TRUE(Run(*Concat(FailIfExists)));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Copied 1 bytes from " + folder_ / "one.txt"));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Copied 2 bytes from " + folder_ / "two.txt"));
  // The success line has to be the last one, after the line for each source.
  EXPECT_EQ(context_->Messages().back(), "Success: Concatenation completed, destination file: " + folder_ / "out.txt");
}

TEST_F(ConcatActionTest, AnOverwriteFailingHalfWayLeavesTheOldDestination) {
  folder_.Write("one.txt", "first");
  folder_.Write("two.txt", "second");
  folder_.Write("out.txt", "old bytes\r\n");
  // The failure comes at the second piece, when "first" has already been written. The old bytes
  // can survive that only if the new content is kept apart from the destination until it is
  // complete.
  EXPECT_FALSE(Run(*Concat<TFullDiscConcat>(OverwriteIfExists))) << Log();
  EXPECT_EQ(folder_.Read(folder_ / "out.txt"), "old bytes\r\n");
  EXPECT_EQ(FilesInFolder(), 3u);
  EXPECT_TRUE(HasMessageStarting(TStatusTag::Error, "Error: No space left"));
}

// The three refusals use one folder step by step: first one.txt is missing, then it exists but the
// second name is blank, then the second name points to nothing.
TEST_F(ConcatActionTest, MissingSourcesAndABlankSecondAreRefusedBeforeAnythingIsWritten) {
  folder_.Write("two.txt", "2");
  EXPECT_FALSE(Run(*Concat(FailIfExists)));
  EXPECT_EQ(context_->Messages().back(), "Error: Source 1 file does not exist : " + folder_ / "one.txt");
  folder_.Write("one.txt", "1");
  // A blank second source is refused here because of the mode; the append rows of the table above
  // accept it.
  EXPECT_FALSE(Run(*Concat(OverwriteIfExists, "")));
  EXPECT_EQ(context_->Messages().back(),
            "Error: Source 2 filename is blank. It can only be blank if appending to an existing file.");
  EXPECT_FALSE(Run(*Concat(FailIfExists, "gone.txt")));
  EXPECT_EQ(context_->Messages().back(), "Error: Source 2 file does not exist : " + folder_ / "gone.txt");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out.txt"));
}

TEST_F(ConcatActionTest, AReadOnlyDestinationIsNotOverwritten) {
  folder_.Write("one.txt", "1");
  folder_.Write("two.txt", "2");
  folder_.Write("out.txt", "old");
  // This call replaces the whole mode, leaving just the owner's read bit, so the test can still
  // read the file. The folder stays writable, and the system would allow a rename onto the name;
  // the refusal has to come from a check of the file itself.
  std::filesystem::permissions(folder_ / "out.txt", std::filesystem::perms::owner_read);
  EXPECT_FALSE(Run(*Concat(OverwriteIfExists)));
  EXPECT_EQ(context_->Messages().back(), "Error: Unable to overwrite destination file : " + folder_ / "out.txt");
  EXPECT_EQ(folder_.Read(folder_ / "out.txt"), "old");
}

// A missing second source shows as "?", and the arrow tells the mode: ">" at first, ">>" for
// appending.
TEST_F(ConcatActionTest, DescriptionDropsFolderPartsWhenLong) {
  auto action = Make<TConcatAction>();
  action->SetSourceFile1("a.txt");
  action->SetDestinationFile("c.txt");
  EXPECT_EQ(action->GetFormattedDescription(), "Concatenate Files [a.txt + ? > c.txt]");
  action->SetDestExistsAction(AppendIfExists);
  action->SetSourceFile2("b.txt");
  EXPECT_EQ(action->GetFormattedDescription(), "Concatenate Files [a.txt + b.txt >> c.txt]");
  // The folder has 45 characters, so each source path has 50. Both sources lose their folder in
  // the description, while the short destination keeps its own.
  const std::string deep = "/a/very/long/folder/name/that/goes/on/and/on/";
  action->SetSourceFile1(deep + "a.txt");
  action->SetSourceFile2(deep + "b.txt");
  action->SetDestinationFile("/out/c.txt");
  EXPECT_EQ(action->GetFormattedDescription(), "Concatenate Files [a.txt + b.txt >> /out/c.txt]");
}

}  // namespace
}  // namespace quillon
