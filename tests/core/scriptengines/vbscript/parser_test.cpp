/*
 * Feeds short VBScript sources to the parser and the lexer and checks what comes back. The syntax
 * cases go through ParseProgram, which has to throw a ScriptError with number, line and source.
 * The lexer tests read the token list from Tokenize directly, and the last test inspects the
 * syntax tree of a program that parses.
 */
#include "core/scriptengines/vbscript/parser.h"

#include <gtest/gtest.h>

#include "core/scriptengines/vbscript/lexer.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {
namespace {

struct SyntaxCase {
  const char* name;
  const char* source;
  int number;
  int line;  // zero-based
};

class VbsSyntaxErrors : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(VbsSyntaxErrors, AreFoundBeforeRunningWithTheirPosition) {
  const SyntaxCase& c = GetParam();
  try {
    ParseProgram(c.source);
    FAIL() << c.name << " parsed";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), c.number) << c.name << ": " << e.Message();
    EXPECT_EQ(e.Line(), c.line) << c.name;
    EXPECT_EQ(e.Source(), kCompileSource);
  }
}

INSTANTIATE_TEST_SUITE_P(
    VBScript, VbsSyntaxErrors,
    ::testing::Values(
        SyntaxCase{"BlockIfNotClosedInSub", "Sub X\r\nIf True Then\r\nEnd Sub", 1012, 2},
        SyntaxCase{"MissingThen", "If x\nEnd If", 1017, 0},
        SyntaxCase{"UnterminatedString", "x = \"abc\ny = 1", 1033, 0},
        SyntaxCase{"LoopWithoutDo", "x = 1\nLoop", 1038, 1},
        SyntaxCase{"ExitDoOutsideLoop", "Exit Do", 1039, 0},
        SyntaxCase{"ParenthesesOnSubCall", "Foo(1, 2)", 1044, 0},
        SyntaxCase{"MissingNext", "For i = 1 To 2\nx = 1\n", 1020, 2},
        SyntaxCase{"ExpressionMissing", "x = 1 +", 1023, 0},
        SyntaxCase{"InvalidCharacter", "x = 1 ? 2", 1032, 0},
        SyntaxCase{"RedefinedSub", "Sub A\nEnd Sub\nSub A\nEnd Sub", 1041, 2},
        SyntaxCase{"SubInsideIf", "If True Then\nSub A\nEnd Sub\nEnd If", 1024, 1},
        SyntaxCase{"MeOutsideClass", "x = Me", 1037, 0},
        SyntaxCase{"TwoDefaults", "Class C\nPublic Default Function A\nEnd Function\nPublic Default Function B\nEnd Function\nEnd Class", 1052, 3},
        SyntaxCase{"DeepNesting", "x = ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1", 28, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VbsLexer, ReadsLiteralsInTheirSubtypes) {
  // &HFFFF is read as a signed 16-bit value, -1, while the trailing & makes it a Long of 65535.
  // 32768 is one above the largest Integer and so becomes a Long.
  const auto tokens = Tokenize("&HFFFF &HFFFF& 32768 1.5 #2024-01-31# \"a\"\"b\"");
  ASSERT_GE(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].value.Type(), VT::Integer);
  EXPECT_EQ(tokens[0].value.Int(), -1);
  EXPECT_EQ(tokens[1].value.Type(), VT::Long);
  EXPECT_EQ(tokens[1].value.Int(), 65535);
  EXPECT_EQ(tokens[2].value.Type(), VT::Long);
  EXPECT_EQ(tokens[3].value.Type(), VT::Double);
  EXPECT_EQ(tokens[4].value.Type(), VT::Date);
  // A date's number counts days from 30 December 1899, so 31 January 2024 is 45322.
  EXPECT_EQ(tokens[4].value.Real(), 45322);
  EXPECT_EQ(tokens[5].value.Text(), "a\"b");
}

TEST(VbsLexer, ContinuationJoinsLinesAndCommentsEndThem) {
  const auto tokens = Tokenize("x = 1 + _\n  2 ' note\nRem all of this\ny = 3");
  int lineEnds = 0;
  for (const Token& t : tokens)
    if (t.kind == Tok::EndOfLine) ++lineEnds;
  // The underscore swallows the first newline, so the ends counted are those after the joined
  // statement and after the Rem line; y = 3 has no newline behind it.
  EXPECT_EQ(lineEnds, 2);
  EXPECT_EQ(tokens.back().line, 3);
}

TEST(VbsParser, CallStatementParenthesesBelongToTheFirstArgument) {
  auto program = ParseProgram("Foo (1) + 2, 3");
  ASSERT_EQ(program->body.size(), 1u);
  // The cast is unchecked and relies on the statement being a call.
  auto& call = static_cast<CallStmt&>(*program->body[0]);
  EXPECT_EQ(call.args.size(), 2u);
  EXPECT_EQ(call.args[0]->kind, ExprKind::Binary);
}

}  // namespace
}  // namespace quillon::vbscript
