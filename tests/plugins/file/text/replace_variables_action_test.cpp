// Replace Variables: templates from files and variables, the line breaks of the result, the
// reference forms left alone, unknown references, and secrets kept out of the log.
#include "plugins/file/text/replace_variables_action.h"

#include <gtest/gtest.h>

#include <string>

#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

// Checks an action that expands variable references in a template and writes the result back to
// its source or to another file or variable. FromFile and FromVariable choose the source and leave
// the other properties at their defaults, which write back to the source and fail on unknown
// references. A test overrides what it needs before Run, then compares the destination and the
// log. The variable V, with the value x, is shared by the tests as the known reference.
class ReplaceVariablesTest : public TextActionTest {
 protected:
  // The base SetUp must run first, because it creates the variable namespace that Define writes
  // to.
  void SetUp() override {
    TextActionTest::SetUp();
    Define("V", "x");
  }
  std::shared_ptr<TKWReplaceVariablesAction> FromFile(const std::string& file) {
    auto action = Make<TKWReplaceVariablesAction>();
    Set(*action, "SourceType", "rfFile");
    Set(*action, "SourceFile", file);
    return action;
  }
  std::shared_ptr<TKWReplaceVariablesAction> FromVariable(const std::string& name) {
    auto action = Make<TKWReplaceVariablesAction>();
    Set(*action, "SourceType", "rfVariable");
    Set(*action, "SourceVariable", name);
    return action;
  }
};

TEST_F(ReplaceVariablesTest, ATemplateFileIsWrittenBackWithLineFeedsAndAFinalBreak) {
  // The template has CRLF breaks and the expected result LF only, so a write back changes the
  // breaks even on lines without a reference.
  const std::string file = folder_.Write("t.txt", "a %V%\r\nb $(V)\r\n");
  ASSERT_TRUE(Run(*FromFile(file))) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "a x\nb x\n");
  // The whole log is compared, so an additional message would fail the test too.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Information: Loading data from file " + file + "...",
                                                  "Information: Writing result back to source file."}));
}

TEST_F(ReplaceVariablesTest, AVariableReceivesTheTextWithoutAFinalBreak) {
  Define("OUT");
  // The literal is split after the mark because a following "a" is a hex digit and would be read
  // as part of the \xBF escape. The mark must not reach the variable.
  auto action = FromFile(folder_.Write("t.txt", "\xEF\xBB\xBF" "a %V%\r\nb\r\n"));
  Set(*action, "WriteBackToSource", "False");
  Set(*action, "DestType", "rfVariable");
  Set(*action, "DestVariable", "OUT");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("OUT").ToString(), "a x\nb");
  EXPECT_EQ(Messages().back(), "Information: Writing result to variable OUT");
}

// The accented letter takes the two bytes C3 A9. The unmarked file must keep them and gain no
// mark, so its encoding has to be recognised from the content alone.
TEST_F(ReplaceVariablesTest, AFileKeepsItsEncodingAndMark) {
  const std::string marked = folder_.Write("m.txt", "\xEF\xBB\xBF\xC3\xA9 %V%\n");
  const std::string plain = folder_.Write("p.txt", "\xC3\xA9 %V%\n");
  ASSERT_TRUE(Run(*FromFile(marked)));
  ASSERT_TRUE(Run(*FromFile(plain)));
  EXPECT_EQ(testing::TempFolder::Read(marked), "\xEF\xBB\xBF\xC3\xA9 x\n");
  EXPECT_EQ(testing::TempFolder::Read(plain), "\xC3\xA9 x\n");
}

// The three switches are texts because properties are set in their stored form, "True" or "False".
struct ReferenceCase {
  const char* name;
  const char* ignoreDollar;
  const char* ignorePercent;
  const char* failOnErrors;
  const char* text;
  const char* result;
};

class ReplaceVariablesReferenceTest : public ReplaceVariablesTest,
                                      public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReplaceVariablesReferenceTest, ExpandsOnlyWhatIsAsked) {
  const ReferenceCase& c = GetParam();
  // The source variable is also the destination, so the template is overwritten by its own result.
  Define("SRC", c.text);
  auto action = FromVariable("SRC");
  Set(*action, "IgnoreDollarExpressions", c.ignoreDollar);
  Set(*action, "IgnorePercentExpressions", c.ignorePercent);
  Set(*action, "FailOnVariableErrors", c.failOnErrors);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("SRC").ToString(), c.result);
  EXPECT_EQ(Messages().back(), "Information: Writing result to source variable.");
}

// Each switch turns off one form: with percent ignored, "%V% $(V)" becomes "%V% x". In the last
// row the known %V% is still replaced, while both unknown references and the lone percent after 5
// stay as written.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceVariablesReferenceTest,
    ::testing::Values(ReferenceCase{"Both", "False", "False", "True", "%V% $(V)", "x x"},
                      ReferenceCase{"PercentLeft", "False", "True", "True", "%V% $(V)", "%V% x"},
                      ReferenceCase{"DollarLeft", "True", "False", "True", "%V% $(V)", "x $(V)"},
                      ReferenceCase{"UnknownKept", "False", "False", "False", "%V% %Nope% $(Nope) 5%", "x %Nope% $(Nope) 5%"}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

TEST_F(ReplaceVariablesTest, AnUnknownReferenceFailsWhenAskedAndTheFileStays) {
  const std::string file = folder_.Write("t.txt", "%Nope%\n");
  EXPECT_FALSE(Run(*FromFile(file)));
  // Message 0 is the line about loading the file, so the error heading is at 1 and its detail at
  // 2.
  EXPECT_EQ(Messages().at(1), "Error: An error occurred:");
  // A result of 0 from rfind with position 0 means the message starts with this text. The rest of
  // the message is left open.
  EXPECT_EQ(Messages().at(2).rfind("Error: Could not expand variables: ", 0), 0u) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "%Nope%\n");
}

// SetUp defines V only, so the name X is unknown.
TEST_F(ReplaceVariablesTest, AnUndefinedSourceVariableFails) {
  EXPECT_FALSE(Run(*FromVariable("X")));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: An error occurred:", "Error: Variable not defined: X"}));
}

TEST_F(ReplaceVariablesTest, APasswordIsMaskedInTheLogAndWrittenToTheFile) {
  Define("PW", "s3cret", btPassword);
  const std::string file = folder_.Write("t.txt", "pw=%PW%\n");
  auto action = FromFile(file);
  // The masked line is expected in the log because the result is logged on request. The file must
  // still receive the real value, so masking may touch only the logged copy.
  Set(*action, "WriteToLog", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file), "pw=s3cret\n");
  EXPECT_TRUE(Logged("Information: pw=*****")) << Log();
  EXPECT_EQ(Log().find("s3cret"), std::string::npos);
}

TEST_F(ReplaceVariablesTest, AVariableSavedToAFileMustFitTheAnsiCodePage) {
  Define("SRC", "\xE4\xB8\xAD");  // 中
  auto action = FromVariable("SRC");
  const std::string file = folder_ / "out.txt";
  Set(*action, "WriteBackToSource", "False");
  // DestType is not set, so the result goes to a file by default.
  Set(*action, "DestFile", file);
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back().rfind("Error: Could not save file: ", 0), 0u) << Log();
  // The refusal must come without leaving an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The description is built from the properties alone: SRC is never defined and nothing is run.
TEST_F(ReplaceVariablesTest, DescribesSourceAndDestination) {
  auto action = FromVariable("SRC");
  Set(*action, "WriteBackToSource", "False");
  Set(*action, "DestFile", "out.txt");
  EXPECT_EQ(action->GetFormattedDescription(), "Replace Variables [ Source Variable: SRC => out.txt ]");
}

}  // namespace
}  // namespace quillon
