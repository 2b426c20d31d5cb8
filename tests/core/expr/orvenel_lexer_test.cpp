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

Tokens Lex(const std::string& text) {
  TOrvenelLexer lexer(text);
  Tokens tokens;
  for (;;) {
    const TToken<K> token = lexer.Next();
    tokens.emplace_back(token.TokenKind(), std::string(token.Text()));
    if (token.IsTokenKind(K::tkEOF) || tokens.size() > 100) return tokens;
  }
}

struct Case {
  std::string text;
  Tokens tokens;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class OrvenelLexerTokens : public ::testing::TestWithParam<Case> {};

TEST_P(OrvenelLexerTokens, Golden) { EXPECT_EQ(Lex(GetParam().text), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(
    Table, OrvenelLexerTokens,
    ::testing::Values(
        Case{"", {{K::tkEOF, ""}}},
        Case{"%ProgramFiles(x86)%",
             {{K::tkPercent, "%"}, {K::tkText, "ProgramFiles"}, {K::tkOpenParenthesis, "("}, {K::tkText, "x86"},
              {K::tkCloseParenthesis, ")"}, {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        Case{"50%", {{K::tkText, "50"}, {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        Case{"a.b", {{K::tkText, "a"}, {K::tkDot, "."}, {K::tkText, "b"}, {K::tkEOF, ""}}},
        Case{"$$(", {{K::tkDollar, "$"}, {K::tkDollar, "$"}, {K::tkOpenParenthesis, "("}, {K::tkEOF, ""}}},
        Case{"%%", {{K::tkPercent, "%"}, {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        Case{"a\r\nb", {{K::tkText, "a"}, {K::tkLineEnd, "\r\n"}, {K::tkText, "b"}, {K::tkEOF, ""}}},
        Case{"\r\r\n\n", {{K::tkLineEnd, "\r"}, {K::tkLineEnd, "\r\n"}, {K::tkLineEnd, "\n"}, {K::tkEOF, ""}}},
        Case{"\t  x", {{K::tkWhiteSpace, "\t  "}, {K::tkText, "x"}, {K::tkEOF, ""}}},
        Case{"a!b !c", {{K::tkText, "a!b"}, {K::tkWhiteSpace, " "}, {K::tkExclamation, "!"}, {K::tkText, "c"},
                        {K::tkEOF, ""}}},
        Case{"%My Var%", {{K::tkPercent, "%"}, {K::tkText, "My"}, {K::tkWhiteSpace, " "}, {K::tkText, "Var"},
                          {K::tkPercent, "%"}, {K::tkEOF, ""}}},
        Case{"'it\\'s'", {{K::tkSingleQuote, "'"}, {K::tkText, "it"}, {K::tkEscape, "\\"}, {K::tkSingleQuote, "'"},
                          {K::tkText, "s"}, {K::tkSingleQuote, "'"}, {K::tkEOF, ""}}},
        Case{"%Obj.Member(a, 'b,c', %X%)%",
             {{K::tkPercent, "%"}, {K::tkText, "Obj"}, {K::tkDot, "."}, {K::tkText, "Member"},
              {K::tkOpenParenthesis, "("}, {K::tkText, "a"}, {K::tkComma, ","}, {K::tkWhiteSpace, " "},
              {K::tkSingleQuote, "'"}, {K::tkText, "b"}, {K::tkComma, ","}, {K::tkText, "c"},
              {K::tkSingleQuote, "'"}, {K::tkComma, ","}, {K::tkWhiteSpace, " "}, {K::tkPercent, "%"},
              {K::tkText, "X"}, {K::tkPercent, "%"}, {K::tkCloseParenthesis, ")"}, {K::tkPercent, "%"},
              {K::tkEOF, ""}}},
        Case{"[\"x\"]", {{K::tkOpenBracket, "["}, {K::tkDoubleQuote, "\""}, {K::tkText, "x"},
                         {K::tkDoubleQuote, "\""}, {K::tkCloseBracket, "]"}, {K::tkEOF, ""}}},
        Case{"\xC3\xA9t\xC3\xA9$(x)", {{K::tkText, "\xC3\xA9t\xC3\xA9"}, {K::tkDollar, "$"},
                                       {K::tkOpenParenthesis, "("}, {K::tkText, "x"},
                                       {K::tkCloseParenthesis, ")"}, {K::tkEOF, ""}}}));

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
  lexer.Next();
  EXPECT_EQ(lexer.Next().ToDisplayString(), "EOF");
  EXPECT_TRUE(lexer.IsNewLineToken(K::tkLineEnd));
  EXPECT_EQ(lexer.GetEndTokenID(), K::tkEOF);
}

}  // namespace
}  // namespace quillon
