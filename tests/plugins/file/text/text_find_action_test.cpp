// Text Find / Replace over variables, files and file sets: which matches are counted and acted
// on, what the scripts see, what is written where and in which encoding, and the failures.
#include "plugins/file/text/text_find_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "core/base/string_list.h"
#include "core/serialization/fake_project_objects.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Checks an action that searches a variable, a file or a set of files and may replace the matches,
// store their count or fail on it. InVariable and InFile configure the source, Replace sets where
// the result goes, and scripts registered through the base fixture see each match while the search
// runs. After Run, the tests compare the variables, the files' bytes, the recorded calls and the
// log. Properties and scripts must be in place before Run, and the name given as a destination
// variable is defined by the test itself.
class TextFindTest : public TextActionTest {
 protected:
  // Defines SRC as well as naming it, so a test can read the same variable after the run to see
  // whether it was replaced.
  std::shared_ptr<TKWTextFindAction> InVariable(const std::string& text, const std::string& search) {
    Define("SRC", text);
    auto action = Make<TKWTextFindAction>();
    Set(*action, "UseVariable", "True");
    Set(*action, "KWVariable", "SRC");
    Set(*action, "SearchString", search);
    return action;
  }
  std::shared_ptr<TKWTextFindAction> InFile(const std::string& file, const std::string& search) {
    auto action = Make<TKWTextFindAction>();
    Set(*action, "SourcePath", file);
    Set(*action, "SearchString", search);
    return action;
  }
  // The mode is given by its stored name and decides where the result goes: back to the source, to
  // a file or to a variable.
  void Replace(TKWTextFindAction& action, const std::string& mode, const std::string& replacement) {
    Set(action, "ReplacementMode", mode);
    Set(action, "ReplacementText", replacement);
  }
  // Returns the running match number of each script call in call order. The list is empty if the
  // script never ran.
  std::vector<int> FindCounts() {
    std::vector<int> counts;
    for (const auto& call : Calls("OnFindText")) counts.push_back(call.at("Count").ToInteger());
    return counts;
  }
};

// The point is escaped in the logged pattern, so a.b and A.B match and axb does not, which gives
// 2.
TEST_F(TextFindTest, ALiteralSearchMatchesOnlyThePointAndLogsItsPattern) {
  auto action = InVariable("a.b axb A.B", "a.b");
  Set(*action, "CaseSensitive", "False");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Information: Expression to Match is : (?i)a\\.b"));
  EXPECT_TRUE(Logged("Information: Found 2 matches."));
  EXPECT_EQ(Messages().back(), "Success: Found 2 matches");
}

// The wildcard * becomes group 1, so xABy gives AB for $1. $0 is not a token in this mode and is
// written as it stands, while the dashes around the match are kept.
TEST_F(TextFindTest, WildcardSubstitutionFillsTheGroupsAndKeepsTheWholeMatchTokenLiteral) {
  auto action = InVariable("-xABy-", "x*y");
  Set(*action, "MatchWildcards", "True");
  Set(*action, "Substitute", "True");
  Replace(*action, "trOriginalFile", "[$1]$0");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("SRC").ToString(), "-[AB]$0-");
}

// The match k=1 has the groups k and 1, and "$2:$1" turns it into 1:k. The text between matches is
// copied, and the source stays untouched because the result goes to OUT.
TEST_F(TextFindTest, RegularExpressionSubstitutionUsesTheGroups) {
  auto action = InVariable("k=1; j=22", "(\\w)=(\\d+)");
  Set(*action, "MatchRegExpr", "True");
  Set(*action, "Substitute", "True");
  Replace(*action, "trDestinationVariable", "$2:$1");
  Define("OUT");
  Set(*action, "DestinationVariable", "OUT");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("OUT").ToString(), "1:k; 22:j");
  EXPECT_EQ(Value("SRC").ToString(), "k=1; j=22");
}

// The counter is the number stored in the variable. The script counts are the match numbers for
// which the script was called, and the two can differ.
struct MatchTypeCase {
  const char* matchType;
  int counter;
  std::vector<int> scriptCounts;
  const char* result;
};

class TextFindMatchTypeTest : public TextFindTest, public ::testing::WithParamInterface<MatchTypeCase> {};

TEST_P(TextFindMatchTypeTest, CountsAndActsOnTheChosenMatches) {
  const MatchTypeCase& c = GetParam();
  Define("N");
  auto action = InVariable("o-o-o", "o");
  Set(*action, "MatchType", c.matchType);
  Set(*action, "TextFindBehaviour", "tfPutIntoVar");
  Set(*action, "PutCountIntoVar", "N");
  Replace(*action, "trOriginalFile", "0");
  SetScriptText(*action, "OnFindText");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("N").ToInteger(), c.counter);
  EXPECT_EQ(FindCounts(), c.scriptCounts);
  EXPECT_EQ(Value("SRC").ToString(), c.result);
}

// With the first match only, counting ends at 1. With the last only, all three matches are counted
// but just the third is replaced and shown to the script, under its own number 3.
INSTANTIATE_TEST_SUITE_P(Table, TextFindMatchTypeTest,
                         ::testing::Values(MatchTypeCase{"mtAll", 3, {1, 2, 3}, "0-0-0"},
                                           MatchTypeCase{"mtFirstOnly", 1, {1}, "0-o-o"},
                                           MatchTypeCase{"mtLastOnly", 3, {3}, "o-o-0"}));

TEST_F(TextFindTest, TheScriptSetsTheReplacementAndSeesUtf16Offsets) {
  // The three characters before the first x take 1 + 1 + 2 UTF-16 units, so its offset is 4, while
  // in UTF-8 bytes it would be 2 + 3 + 4 = 9.
  auto action = InVariable("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x and x", "x");
  Replace(*action, "trOriginalFile", "y");
  SetScriptText(*action, "OnFindText");
  OnScript("OnFindText", [](IKWActionScriptParams& params) {
    // Each call starts again from the configured "y", so both matches become "y!" and the second
    // does not collect two marks.
    SetScriptValue(params, "ReplaceText", TVariant(ScriptValue(params, "ReplaceText").ToString() + "!"));
    return true;
  });
  ASSERT_TRUE(Run(*action)) << Log();
  ASSERT_EQ(Calls("OnFindText").size(), 2u);
  EXPECT_EQ(Calls("OnFindText")[0].at("Offset").ToInteger(), 4);
  // Offsets refer to the source text: 4, plus 1 for x and 5 for " and ", is 10. Counted in the
  // replaced text, where "y!" is one longer, it would be 11.
  EXPECT_EQ(Calls("OnFindText")[1].at("Offset").ToInteger(), 10);
  EXPECT_EQ(Calls("OnFindText")[0].at("FoundText").ToString(), "x");
  EXPECT_EQ(Value("SRC").ToString(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80y! and y!");
}

// A script that answers false ends the whole action here, and the script's name is reported behind
// the message for a faulty expression.
TEST_F(TextFindTest, AFailingScriptInRegularExpressionModeFailsTheAction) {
  auto action = InVariable("abc", "b");
  Set(*action, "MatchRegExpr", "True");
  SetScriptText(*action, "OnFindText");
  OnScript("OnFindText", [](IKWActionScriptParams&) { return false; });
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: A syntax error occurred parsing the Regular Expression : OnFindText failed.");
}

// Matches are numbered from 1 and groups from 0, where group 0 is the whole match. Two matches
// with two groups each therefore give six calls.
TEST_F(TextFindTest, GroupScriptsSeeEveryGroupOfEachMatch) {
  auto action = InVariable("a1 b2", "(\\w)(\\d)");
  Set(*action, "MatchRegExpr", "True");
  SetScriptText(*action, "OnMatchGroup");
  ASSERT_TRUE(Run(*action)) << Log();
  std::vector<std::string> seen;
  for (const auto& call : Calls("OnMatchGroup")) {
    seen.push_back(call.at("MatchIndex").ToString() + "." + call.at("GroupIndex").ToString() + "=" +
                   call.at("Text").ToString());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1.0=a1", "1.1=a", "1.2=1", "2.0=b2", "2.1=b", "2.2=2"}));
}

TEST_F(TextFindTest, WritingBackWithoutAMatchLeavesTheFileAlone) {
  const std::string file = folder_.Write("f.txt", "nothing here\r\n");
  // A rewrite with the same bytes would not show in the content, so the time is moved back an hour
  // and must still be the same after the run.
  const auto stamp = fs::last_write_time(file) - std::chrono::hours(1);
  fs::last_write_time(file, stamp);
  auto action = InFile(file, "absent");
  Replace(*action, "trOriginalFile", "x");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "nothing here\r\n");
  EXPECT_EQ(fs::last_write_time(file), stamp);
  EXPECT_TRUE(Logged("Information: No matches were found."));
}

class TextFindStopTest : public TextFindTest, public ::testing::WithParamInterface<const char*> {};

// A stop while a match is acted on (here by its script) ends the search with the next match:
// neither the file nor a destination is written, and no file is left in the folder.
TEST_P(TextFindStopTest, AStopDuringTheSearchWritesNothing) {
  std::string text;
  // Each of the 100000 lines holds a match, so nearly all of the search is still ahead when the
  // stop comes at the second one.
  for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + " holds foo\n";
  const std::string file = folder_.Write("f.txt", text);
  auto action = InFile(file, "foo");
  Replace(*action, GetParam(), "baz");
  // The destination is named in both modes, though only one of them writes to it.
  Set(*action, "DestinationFile", folder_ / "new.txt");
  SetScriptText(*action, "OnFindText");
  OnScript("OnFindText", [&action](IKWActionScriptParams& params) {
    // The script still answers true after the stop, so the failure comes from the stop and not
    // from the script.
    if (ScriptValue(params, "Count").ToInteger() == 2) action->StopSignalled();
    return true;
  });
  EXPECT_FALSE(Run(*action)) << Log();
  EXPECT_EQ(FindCounts(), (std::vector<int>{1, 2}));
  EXPECT_EQ(testing::TempFolder::Read(file), text);
  // The folder may hold f.txt only, so a temporary file left beside it would be found as well as a
  // destination.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), {}), 1) << "a file was written";
  EXPECT_EQ(Messages().back(), "Error: Terminated.") << Log();
}

INSTANTIATE_TEST_SUITE_P(Modes, TextFindStopTest, ::testing::Values("trOriginalFile", "trDestinationFile"));

// The expected bytes are a std::string because UTF-16 text contains NUL bytes, which a plain
// character pointer would cut off.
struct EncodingCase {
  const char* name;
  bool fromVariable;
  std::string before;
  bool writeBOM;
  std::string after;
};

class TextFindEncodingTest : public TextFindTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(TextFindEncodingTest, WritesInTheSourcesEncoding) {
  const EncodingCase& c = GetParam();
  const std::string out = folder_ / "out.txt";
  auto action = c.fromVariable ? InVariable(c.before, "b") : InFile(folder_.Write("in.txt", c.before), "b");
  // The replacement is given in UTF-8 and has a different form in each encoding: C3 BC in UTF-8,
  // FC 00 in UTF-16 and FC in ANSI. The output therefore shows which encoding was chosen.
  Replace(*action, "trDestinationFile", "\xC3\xBC");  // ü
  Set(*action, "DestinationFile", out);
  Set(*action, "WriteBOM", c.writeBOM ? "True" : "False");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(out), c.after);
}

// A variable is written as UTF-16. A file with a valid accented letter counts as UTF-8 even
// without a mark, whereas plain "ab" counts as ANSI, so its new letter takes one byte. An existing
// mark is kept even when WriteBOM is False.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFindEncodingTest,
    ::testing::Values(EncodingCase{"VariableUtf16", true, "ab", false, std::string("a\0\xFC\0", 4)},
                      EncodingCase{"VariableUtf16Marked", true, "ab", true, std::string("\xFF\xFE" "a\0\xFC\0", 6)},
                      EncodingCase{"Utf8StaysUnmarked", false, "\xC3\xA9" "b", false, "\xC3\xA9\xC3\xBC"},
                      EncodingCase{"Utf8Marked", false, "\xC3\xA9" "b", true, "\xEF\xBB\xBF\xC3\xA9\xC3\xBC"},
                      EncodingCase{"Utf8KeepsItsMark", false, "\xEF\xBB\xBF" "ab", false, "\xEF\xBB\xBF" "a\xC3\xBC"},
                      EncodingCase{"AsciiIsAnsi", false, "ab", false, "a\xFC"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

TEST_F(TextFindTest, AReadOnlyDestinationIsRefused) {
  const std::string out = folder_.Write("out.txt", "keep");
  // Leaving only the owner's read permission makes the file read-only, and its content must
  // survive the refusal.
  fs::permissions(out, fs::perms::owner_read);
  auto action = InVariable("ab", "b");
  Replace(*action, "trDestinationFile", "c");
  Set(*action, "DestinationFile", out);
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: Unable to delete destination file.");
  EXPECT_EQ(testing::TempFolder::Read(out), "keep");
}

struct ConfigurationCase {
  const char* useVariable;
  const char* variable;
  const char* useFileSet;
  const char* mode;
  const char* message;
};

class TextFindConfigurationTest : public TextFindTest, public ::testing::WithParamInterface<ConfigurationCase> {};

TEST_P(TextFindConfigurationTest, RefusesBeforeReadingAnything) {
  const ConfigurationCase& c = GetParam();
  // The source file does not exist. Since the log must hold the configuration message alone, the
  // settings have to be checked before the file is looked for.
  auto action = InFile(folder_ / "missing.txt", "x");
  Set(*action, "UseVariable", c.useVariable);
  Set(*action, "KWVariable", c.variable);
  Set(*action, "UseFileSet", c.useFileSet);
  Set(*action, "ReplacementMode", c.mode);
  EXPECT_FALSE(Run(*action));
  // The message has its own "Error: " in front of the one added by the log, so the line starts
  // with the word twice.
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Error: ") + c.message});
}

// Each of the last two rows pairs a file set with a destination that can take one result only. The
// first row's variable V is not defined, so the conflict must be reported before the variable is
// looked up.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFindConfigurationTest,
    ::testing::Values(
        ConfigurationCase{"True", "V", "True", "trNone", "Error: Both \"Use Variable\" and \"Use FileSet\" are enabled."},
        ConfigurationCase{"True", "", "False", "trNone", "Error: Output variable not set."},
        ConfigurationCase{"False", "", "True", "trDestinationFile",
                          "Error: Action is configured to search across a FileSet but output to a single destination "
                          "file. Invalid combination."},
        ConfigurationCase{"False", "", "True", "trDestinationVariable",
                          "Error: Action is configured to search across a FileSet but output to a single destination "
                          "variable. Invalid combination."}));

TEST_F(TextFindTest, AnInvalidPatternFailsWithTheEnginesText) {
  auto action = InVariable("abc", "(");
  Set(*action, "MatchRegExpr", "True");
  EXPECT_FALSE(Run(*action));
  const auto messages = Messages();
  ASSERT_GE(messages.size(), 2u);
  // The heading is the last message but one. The engine's own text follows it and is not compared,
  // as its wording is not the action's.
  EXPECT_EQ(messages[messages.size() - 2], "Error: An error occurred:");
}

TEST_F(TextFindTest, ARunawayPatternFailsWithTheLimitInsteadOfHanging) {
  // The nested repeats can divide a run of letters in exponentially many ways, and the closing "!"
  // makes each of them fail at the end anchor. Over 1048576 letters, only a limit on matching ends
  // the search in useful time.
  auto action = InVariable(std::string(1 << 20, 'a') + "!", "(a+)+$");
  Set(*action, "MatchRegExpr", "True");
  EXPECT_FALSE(Run(*action));
  const auto messages = Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "Error: An error occurred:") << Log();
  // Just the word "limit" is required, so the rest of the message may change.
  EXPECT_NE(messages.back().find("limit"), std::string::npos) << Log();
}

TEST_F(TextFindTest, APasswordInTheSearchIsMaskedInTheLog) {
  Define("PW", "s3cret", btPassword);
  // The reference in the search string is expanded before matching, so the real value is found in
  // the text while the log shows a mask for the whole pattern.
  auto action = InVariable("the s3cret word", "%PW%");
  Replace(*action, "trOriginalFile", "x");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("SRC").ToString(), "the x word");
  EXPECT_TRUE(Logged("Information: Expression to Match is : *****"));
  EXPECT_EQ(Log().find("s3cret"), std::string::npos);
}

TEST_F(TextFindTest, DescribesWhatItSearchesAndWhere) {
  // The search string has 11 characters, and the description shows the first 8 followed by dots.
  auto action = InVariable("", "0123456789A");
  EXPECT_EQ(action->GetFormattedDescription(), "Text Find [ 01234567... ]  in [ SRC ]");
  Replace(*action, "trOriginalFile", "r");
  // Without the variable, the source is shown by its file name alone, and a replacement mode
  // changes the title from Find to Replace.
  Set(*action, "UseVariable", "False");
  Set(*action, "SourcePath", "/srv/in.txt");
  EXPECT_EQ(action->GetFormattedDescription(), "Text Replace [ 01234567... ] with [ r ]  in [ in.txt ]");
}

// ---- File sets.

class TextFindFileSetTest : public TextFindTest {
 protected:
  // The base SetUp comes first because it creates the project that receives the object service.
  // The file set is registered as Texts, the name that OverFileSet asks for.
  void SetUp() override {
    TextFindTest::SetUp();
    RegisterCoreFileSets();
    objects_ = std::make_shared<testing::TFakeProjectObjects>();
    project_->SetProjectObjectService(objects_);
    fileSet_ = std::make_shared<TKWFileSetObject>();
    fileSet_->Set_Name("Texts");
    objects_->AddObject(fileSet_);
  }
  // Files are searched in the order in which they are added, which the tests rely on when a run
  // ends early.
  std::string AddFile(const std::string& name, const std::string& text) {
    const std::string file = folder_.Write(name, text);
    fileSet_->GetFileList().Add(file);
    return file;
  }
  std::shared_ptr<TKWTextFindAction> OverFileSet(const std::string& search) {
    auto action = Make<TKWTextFindAction>();
    Set(*action, "UseFileSet", "True");
    Set(*action, "FileSetName", "Texts");
    Set(*action, "SearchString", search);
    return action;
  }

  std::shared_ptr<testing::TFakeProjectObjects> objects_;
  std::shared_ptr<TKWFileSetObject> fileSet_;
};

// The count is judged for each file: 1.txt has one match and passes, 2.txt has none and ends the
// run. 1.txt has already been rewritten and is not restored, while 3.txt is never reached.
TEST_F(TextFindFileSetTest, APerFileCountStopsAtTheFirstFileWithoutAMatch) {
  const std::string one = AddFile("1.txt", "x1");
  const std::string two = AddFile("2.txt", "none");
  const std::string three = AddFile("3.txt", "x3");
  AddFile("4.txt", "x4");
  auto action = OverFileSet("x");
  Replace(*action, "trOriginalFile", "y");
  Set(*action, "TextFindBehaviour", "tfFailOnLess");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: Failing due to insufficient matches.");
  EXPECT_EQ(testing::TempFolder::Read(one), "y1");
  EXPECT_EQ(testing::TempFolder::Read(three), "x3");
  // Calling back() on an empty list is undefined, so the test has to end here if no progress was
  // recorded.
  ASSERT_FALSE(Progress().empty());
  EXPECT_EQ(Progress().back().text, "Searched in 2 files");
  // Two of the four files were searched, which is 50 percent.
  EXPECT_EQ(Progress().back().number, 50);
  EXPECT_TRUE(Logged("Information: Replacing inside file " + two + "..."));
}

// The files hold 2 and 1 matches, so neither exceeds the limit of 2 alone, but their sum of 3
// does. The check comes after the last file, hence the progress of 100.
TEST_F(TextFindFileSetTest, CountsOverAllFilesWhenAsked) {
  AddFile("1.txt", "x x");
  AddFile("2.txt", "x");
  auto action = OverFileSet("x");
  Set(*action, "FileSetCountAllMatches", "True");
  Set(*action, "TextFindBehaviour", "tfFailOnMore");
  Set(*action, "FailOnMoreMatchCount", "2");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Progress().back().text, "Found 3 matches in 2 files");
  EXPECT_EQ(Progress().back().number, 100);
  EXPECT_TRUE(Logged("Information: Found 3 matches."));
  EXPECT_EQ(Messages().back(), "Error: Failing due to too many matches.");
}

// SetUp registers only Texts, so looking up Other finds nothing and the action must fail rather
// than search no files.
TEST_F(TextFindFileSetTest, AMissingFileSetFails) {
  auto action = OverFileSet("x");
  Set(*action, "FileSetName", "Other");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: FileSet Other not found.");
}

}  // namespace
}  // namespace quillon
