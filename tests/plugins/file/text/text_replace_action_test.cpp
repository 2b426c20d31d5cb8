// The deprecated Text Replace: the budget of replacements, whole words, case, the copy to a new
// file, the two event scripts, the regular-expression mode and the failure on too few.
#include "plugins/file/text/text_replace_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

class TextReplaceTest : public TextActionTest {
 protected:
  std::shared_ptr<TTextReplaceAction> Replacer(const std::string& file, const std::string& search,
                                               const std::string& replacement) {
    auto action = Make<TTextReplaceAction>();
    Set(*action, "Filename", file);
    Set(*action, "DoReplaceText", "True");
    Set(*action, "SearchText", search);
    Set(*action, "ReplaceText", replacement);
    return action;
  }
};

TEST_F(TextReplaceTest, TheBudgetStopsAfterItsReplacementsAndTheFileKeepsItsLineBreaks) {
  const std::string file = folder_.Write("f.txt", "a a\r\na a\r\n");
  auto action = Replacer(file, "a", "b");
  Set(*action, "DoRepeat", "2");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "b b\r\na a\r\n");
  EXPECT_EQ(Messages().back(), "Information: 2 matches found, 2 replaced in file : " + file);
}

struct WordCase {
  const char* name;
  const char* caseSensitive;
  const char* wholeWords;
  const char* before;
  const char* after;
};

class TextReplaceWordTest : public TextReplaceTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(TextReplaceWordTest, ReplacesTheHitsTheRulesAllow) {
  const WordCase& c = GetParam();
  const std::string file = folder_.Write("f.txt", c.before);
  auto action = Replacer(file, "cat", "dog");
  Set(*action, "CaseSensitive", c.caseSensitive);
  Set(*action, "WholeWordsOnly", c.wholeWords);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextReplaceWordTest,
    ::testing::Values(WordCase{"WholeWords", "True", "True", "cat concat cat-x cat\tx (cat) 'cat'\n",
                               "dog concat cat-x cat\tx (dog) 'dog'\n"},
                      WordCase{"Anywhere", "True", "False", "concat Cat\n", "condog Cat\n"},
                      WordCase{"AnyCase", "False", "False", "CAT Cat\n", "dog dog\n"},
                      WordCase{"AnyCaseWholeWords", "False", "True", "Concat CAT\n", "Concat dog\n"}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return info.param.name; });

TEST_F(TextReplaceTest, ANewFileNameAloneWritesACopy) {
  const std::string file = folder_.Write("f.txt", "one %V%\ntwo\n");
  auto action = Make<TTextReplaceAction>();
  Set(*action, "Filename", file);
  Set(*action, "NewFileName", folder_ / "copy.txt");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "copy.txt"), "one %V%\ntwo\n");
  EXPECT_EQ(testing::TempFolder::Read(file), "one %V%\ntwo\n");
}

TEST_F(TextReplaceTest, VariablesAreExpandedInTheWholeFile) {
  Define("V", "x");
  const std::string file = folder_.Write("f.txt", "one %V%\n");
  auto action = Make<TTextReplaceAction>();
  Set(*action, "Filename", file);
  Set(*action, "DoReplaceVariables", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "one x\n");
  EXPECT_EQ(Messages().back(), "Information: Variables replaced in file : " + file);
}

TEST_F(TextReplaceTest, ALineTheLineScriptHandledIsNotSearchedAgain) {
  const std::string file = folder_.Write("f.txt", "a a\nb\n");
  auto action = Replacer(file, "a", "z");
  SetScriptText(*action, "OnProcessLine");
  SetScriptText(*action, "OnFindText");
  OnScript("OnProcessLine", [](IKWActionScriptParams& params) {
    SetScriptValue(params, "LineText", TVariant(ScriptValue(params, "LineText").ToString() + "!"));
    return true;
  });
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "a a!\nb\n");
  EXPECT_TRUE(Calls("OnFindText").empty());
  EXPECT_EQ(Messages().back(), "Information: 1 matches found, 1 replaced in file : " + file);
}

TEST_F(TextReplaceTest, TheFindScriptDecidesEachHit) {
  const std::string file = folder_.Write("f.txt", "a a a\n");
  auto action = Replacer(file, "a", "z");
  SetScriptText(*action, "OnFindText");
  OnScript("OnFindText", [](IKWActionScriptParams& params) {
    SetScriptValue(params, "DoReplace", TVariant(ScriptValue(params, "Count").ToInteger() != 1));
    return true;
  });
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "z a z\n");
  std::vector<int> counts;
  for (const auto& call : Calls("OnFindText")) counts.push_back(call.at("Count").ToInteger());
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
}

TEST_F(TextReplaceTest, AFailingScriptLeavesTheFile) {
  const std::string file = folder_.Write("f.txt", "a\n");
  auto action = Replacer(file, "a", "z");
  SetScriptText(*action, "OnFindText");
  OnScript("OnFindText", [](IKWActionScriptParams&) { return false; });
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(testing::TempFolder::Read(file), "a\n");
}

struct StopCase {
  const char* name;
  const char* regExp;
  const char* newFile;  // empty: in place
};

class TextReplaceStopTest : public TextReplaceTest, public ::testing::WithParamInterface<StopCase> {};

// A stop during the first hit's script ends the search: no further hit, nothing written.
TEST_P(TextReplaceStopTest, AStopDuringTheSearchWritesNothing) {
  const std::string file = folder_.Write("f.txt", "a a\na\na\n");
  auto action = Replacer(file, "a", "z");
  Set(*action, "MatchRegularExpression", GetParam().regExp);
  if (*GetParam().newFile) Set(*action, "NewFileName", folder_ / GetParam().newFile);
  SetScriptText(*action, "OnFindText");
  OnScript("OnFindText", [&action](IKWActionScriptParams&) {
    action->StopSignalled();
    return true;
  });
  EXPECT_FALSE(Run(*action)) << Log();
  EXPECT_EQ(Calls("OnFindText").size(), 1u);
  EXPECT_EQ(testing::TempFolder::Read(file), "a a\na\na\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1) << "a file was written";
  EXPECT_EQ(Messages().back(), "Error: Error: Terminated.") << Log();
}

INSTANTIATE_TEST_SUITE_P(Modes, TextReplaceStopTest,
                         ::testing::Values(StopCase{"Lines", "False", ""}, StopCase{"LinesToNewFile", "False", "n.txt"},
                                           StopCase{"RegularExpression", "True", ""},
                                           StopCase{"RegularExpressionToNewFile", "True", "n.txt"}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST_F(TextReplaceTest, RegularExpressionModeWritesUtf8WithAMark) {
  const std::string file = folder_.Write("f.txt", "x1 X22\nx3\n");
  auto action = Replacer(file, "x\\d+", "N");
  Set(*action, "MatchRegularExpression", "True");
  Set(*action, "DoRepeat", "2");
  SetScriptText(*action, "OnFindText");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "\xEF\xBB\xBFN N\nx3\n");
  ASSERT_EQ(Calls("OnFindText").size(), 2u);
  EXPECT_EQ(Calls("OnFindText")[0].at("Count").ToInteger(), 1);
  EXPECT_EQ(Calls("OnFindText")[1].at("FoundText").ToString(), "X22");
}

struct ReplaceFailureCase {
  const char* search;
  const char* regExp;
  const char* message;
};

class TextReplaceFailureTest : public TextReplaceTest, public ::testing::WithParamInterface<ReplaceFailureCase> {};

TEST_P(TextReplaceFailureTest, FailsWithItsMessageAndKeepsTheFile) {
  const std::string file = folder_.Write("f.txt", "a\n");
  auto action = Replacer(file, GetParam().search, "z");
  Set(*action, "MatchRegularExpression", GetParam().regExp);
  Set(*action, "FailOnFewReplacements", "True");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), GetParam().message);
  EXPECT_EQ(testing::TempFolder::Read(file), "a\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextReplaceFailureTest,
    ::testing::Values(ReplaceFailureCase{"absent", "False", "Error: Failing because less than 1 replacements were made."},
                      ReplaceFailureCase{"a\nb", "False", "Error: Error: Cannot search for text containing CR/LF characters"}));

TEST_F(TextReplaceTest, AMissingFileFails) {
  const std::string file = folder_ / "missing.txt";
  EXPECT_FALSE(Run(*Replacer(file, "a", "b")));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: File does not exist: " + file});
}

}  // namespace
}  // namespace quillon
