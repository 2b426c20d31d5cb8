// Read Text File: what goes into the variable (escaped or not, without NUL characters), what
// the line script sees, and the failure for a missing file.
#include "plugins/file/text/read_text_file_action.h"

#include <gtest/gtest.h>

#include <string>

#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

// Checks an action that copies a file's text into the variable OUT, with variable references
// escaped on request. Each test writes its input to the temporary folder, gets a configured action
// from Reader, runs it, and then compares the variable, the recorded script calls or the log.
// Reader only stores the name OUT, so a test that reads the variable must define it before Run.
class ReadTextFileTest : public TextActionTest {
 protected:
  std::shared_ptr<TKWReadTextFileAction> Reader(const std::string& file, bool escape) {
    auto action = Make<TKWReadTextFileAction>();
    Set(*action, "FileName", file);
    Set(*action, "KWVariable", "OUT");
    Set(*action, "PutContentsInVar", "True");
    Set(*action, "EscapeVariables", escape ? "True" : "False");
    return action;
  }
};

struct EscapeCase {
  bool escape;
  const char* stored;    // the variable's value after the read
  const char* expanded;  // that value expanded later
};

class ReadTextFileEscapeTest : public ReadTextFileTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(ReadTextFileEscapeTest, StoresTheTextSoThatALaterExpansionGivesWhatWasAsked) {
  Define("V", "x");
  Define("OUT");
  // V has a value, so the two cases differ on later expansion. The lone percent after 50 checks
  // that a sign which starts no reference survives both ways.
  auto action = Reader(folder_.Write("in.txt", "a %V% $(V) 50%\n"), GetParam().escape);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("OUT").ToString(), GetParam().stored);
  EXPECT_EQ(action->ExpandExpression(Value("OUT").ToString(), false), GetParam().expanded);
  EXPECT_EQ(Logged("Information: Escaping variables..."), GetParam().escape);
  EXPECT_EQ(Messages().back(), "Success: Successfully read file " + folder_ / "in.txt");
}

// Escaping doubles each sign: %V% is stored as %%V%% and expands back to %V%. Stored unescaped, it
// expands to x.
INSTANTIATE_TEST_SUITE_P(Table, ReadTextFileEscapeTest,
                         ::testing::Values(EscapeCase{true, "a %%V%% $$(V) 50%%\n", "a %V% $(V) 50%\n"},
                                           EscapeCase{false, "a %V% $(V) 50%\n", "a x x 50%\n"}));

TEST_F(ReadTextFileTest, NulCharactersDoNotReachTheVariable) {
  Define("OUT");
  // The length 4 is needed because a string built from the bare literal would end at the first NUL
  // and hold only "a".
  ASSERT_TRUE(Run(*Reader(folder_.Write("in.txt", std::string("a\0b\0", 4)), true)));
  EXPECT_EQ(Value("OUT").ToString(), "ab");
}

struct LineScriptCase {
  bool intoVariable;
  std::vector<std::string> lines;
};

class ReadTextFileLinesTest : public ReadTextFileTest, public ::testing::WithParamInterface<LineScriptCase> {};

TEST_P(ReadTextFileLinesTest, TheLineScriptSeesEachLineAsItWentIntoTheVariable) {
  Define("OUT");
  // CRLF, a lone CR and LF each end a line, and the final break adds no fourth, empty line.
  auto action = Reader(folder_.Write("in.txt", "one %A%\r\ntwo\rthree\n"), true);
  Set(*action, "PutContentsInVar", GetParam().intoVariable ? "True" : "False");
  SetScriptText(*action, "OnReadLine");
  // A failing line script neither stops the loop nor fails the action.
  OnScript("OnReadLine", [](IKWActionScriptParams&) { return false; });
  ASSERT_TRUE(Run(*action)) << Log();
  std::vector<std::string> seen;
  for (const auto& call : Calls("OnReadLine")) seen.push_back(call.at("LineText").ToString());
  EXPECT_EQ(seen, GetParam().lines);
}

// Escaping is on in both rows, yet the script gets %%A%% only when the text also goes into the
// variable.
INSTANTIATE_TEST_SUITE_P(Table, ReadTextFileLinesTest,
                         ::testing::Values(LineScriptCase{true, {"one %%A%%", "two", "three"}},
                                           LineScriptCase{false, {"one %A%", "two", "three"}}));

// OUT is not defined here, and the log must still hold nothing but the missing file.
TEST_F(ReadTextFileTest, AMissingFileFailsNamingIt) {
  const std::string file = folder_ / "missing.txt";
  EXPECT_FALSE(Run(*Reader(file, true)));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: ERROR - File does not exists: " + file});
}

TEST_F(ReadTextFileTest, DescribesItselfByTheFilesName) {
  EXPECT_EQ(Reader("/srv/data/in.txt", true)->GetFormattedDescription(), "Read Text File [ in.txt ]");
}

}  // namespace
}  // namespace quillon
