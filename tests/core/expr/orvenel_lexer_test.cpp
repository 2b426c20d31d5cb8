/*
 * Checks how the lexer cuts text into tokens, with a table of inputs and their full token lists,
 * and then checks display texts and positions on one short input. Lex drains a lexer into pairs of
 * kind and text, so one comparison covers the kinds, the texts and their order. The end token is
 * part of each list.
 */
#include "core/expr/orvenel_lexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using K = TTokenKind;
using Tokens = std::vector<std::pair<K, std::string>>;

// Copies each token's text, so the result does not depend on the local lexer. It stops after the
// end token, or at 101 tokens, so a lexer that never reaches the end fails the comparison and does
// not hang the test.
Tokens Lex(const std::string& text) {
  TOrvenelLexer lexer(text);
  Tokens tokens;
  for (;;) {
    const TToken<K> token = lexer.Next();
    tokens.emplace_back(token.TokenKind(), std::string(token.Text()));
    if (token.IsTokenKind(K::tkEOF) || tokens.size() > 100) return tokens;
  }
}

struct LexerCase {
  std::string text;
  Tokens tokens;
};

// GoogleTest finds this by its name and uses it to show a failing case by its input text.
void PrintTo(const LexerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class OrvenelLexerTokens : public ::testing::TestWithParam<LexerCase> {};

TEST_P(OrvenelLexerTokens, Golden) { EXPECT_EQ(Lex(GetParam().text), GetParam().tokens); }

// Punctuation is cut into single tokens, so "$$(" gives three and joining them into an escape is
// left to the parser. A run of blanks is one token. A carriage return pairs only with a line feed
// right after it, so "\r\r\n\n" holds three line ends. An exclamation mark is a token of its own
// at the start of a word and plain text inside one. The bytes of UTF-8 letters stay together in a
// word.
INSTANTIATE_TEST_SUITE_P(
    Table, OrvenelLexerTokens,
    ::testing::Values(
        LexerCase{"", {{K::tkEOF, ""}}},
        LexerCase{"%ProgramFiles(x86)%",
             {{K::tkPercent, "%"}, {K::tkText, "ProgramFiles"}, {K::tkOpenParenthesis, "("}, {K::tkText, "x86"},
              {K::tkCloseParenthesis, ")"}, {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        LexerCase{"50%", {{K::tkText, "50"}, {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        LexerCase{"a.b", {{K::tkText, "a"}, {K::tkDot, "."}, {K::tkText, "b"}, {K::tkEOF, ""}}},
        LexerCase{"$$(", {{K::tkDollar, "$"}, {K::tkDollar, "$"}, {K::tkOpenParenthesis, "("}, {K::tkEOF, ""}}},
        LexerCase{"%%", {{K::tkPercent, "%"}, {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        LexerCase{"a\r\nb", {{K::tkText, "a"}, {K::tkLineEnd, "\r\n"}, {K::tkText, "b"}, {K::tkEOF, ""}}},
        LexerCase{"\r\r\n\n", {{K::tkLineEnd, "\r"}, {K::tkLineEnd, "\r\n"}, {K::tkLineEnd, "\n"}, {K::tkEOF, ""}}},
        LexerCase{"\t  x", {{K::tkWhiteSpace, "\t  "}, {K::tkText, "x"}, {K::tkEOF, ""}}},
        LexerCase{"a!b !c", {{K::tkText, "a!b"}, {K::tkWhiteSpace, " "}, {K::tkExclamation, "!"}, {K::tkText, "c"},
                        {K::tkEOF, ""}}},
        LexerCase{"%My Var%", {{K::tkPercent, "%"}, {K::tkText, "My"}, {K::tkWhiteSpace, " "}, {K::tkText, "Var"},
                          {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        LexerCase{"'it\\'s'", {{K::tkSingleQuote, "'"}, {K::tkText, "it"}, {K::tkEscape, "\\"}, {K::tkSingleQuote, "'"},
                          {K::tkText, "s"}, {K::tkSingleQuote, "'"}, {K::tkEOF, ""}}},
        LexerCase{"%Obj.Member(a, 'b,c', %X%)%",
             {{K::tkPercent, "%"}, {K::tkText, "Obj"}, {K::tkDot, "."}, {K::tkText, "Member"},
              {K::tkOpenParenthesis, "("}, {K::tkText, "a"}, {K::tkComma, ","}, {K::tkWhiteSpace, " "},
              {K::tkSingleQuote, "'"}, {K::tkText, "b"}, {K::tkComma, ","}, {K::tkText, "c"},
              {K::tkSingleQuote, "'"}, {K::tkComma, ","}, {K::tkWhiteSpace, " "}, {K::tkPercent, "%"},
              {K::tkText, "X"}, {K::tkPercent, "%"}, {K::tkCloseParenthesis, ")"}, {K::tkPercent, "%"},
              {K::tkEOF, ""}}},
        LexerCase{"[\"x\"]", {{K::tkOpenBracket, "["}, {K::tkDoubleQuote, "\""}, {K::tkText, "x"},
                         {K::tkDoubleQuote, "\""}, {K::tkCloseBracket, "]"}, {K::tkEOF, ""}}},
        LexerCase{"\xC3\xA9t\xC3\xA9$(x)", {{K::tkText, "\xC3\xA9t\xC3\xA9"}, {K::tkDollar, "$"},
                                       {K::tkOpenParenthesis, "("}, {K::tkText, "x"},
                                       {K::tkCloseParenthesis, ")"}, {K::tkEOF, ""}}}));

// Ordinary tokens display their own text, while line ends and the end of the text display a name.
TEST(OrvenelLexer, DisplayTextsAndLines) {
  TOrvenelLexer lexer(std::string("a \r\n%b%"));
  EXPECT_EQ(lexer.Next().ToDisplayString(), "a");
  EXPECT_EQ(lexer.Next().ToDisplayString(), " ");
  const TToken<K> lineEnd = lexer.Next();
  EXPECT_EQ(lineEnd.ToDisplayString(), "CRLF");
  EXPECT_EQ(lineEnd.EndPosition().Line(), 2);
  EXPECT_EQ(lexer.Next().ToDisplayString(), "%");
  const TToken<K> name = lexer.Next();
  EXPECT_EQ(name.Line(), 2);
  EXPECT_EQ(name.Character(), 2);
  // Skips the closing percent sign to get to the end token.
  lexer.Next();
  EXPECT_EQ(lexer.Next().ToDisplayString(), "EOF");
  EXPECT_TRUE(lexer.IsNewLineToken(K::tkLineEnd));
  EXPECT_EQ(lexer.GetEndTokenID(), K::tkEOF);
}

}  // namespace
}  // namespace quillon
