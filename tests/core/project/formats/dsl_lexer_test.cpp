#include "core/project/formats/dsl_lexer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/project/formats/dsl_escape.h"

namespace quillon {
namespace {

using K = TDSLTokenKind;

std::vector<TToken<K>> Lex(const std::string& text) {
  static std::deque<TTextReader> readers;  // tokens view their reader's text
  readers.emplace_back(text);
  TDSLLexer lexer(readers.back());
  std::vector<TToken<K>> tokens;
  for (int guard = 0; guard < 1000; ++guard) {
    tokens.push_back(lexer.Next());
    if (tokens.back().IsTokenKind(K::tkEOF)) break;
  }
  return tokens;
}

std::vector<K> Kinds(const std::string& text) {
  std::vector<K> kinds;
  for (const auto& token : Lex(text)) kinds.push_back(token.TokenKind());
  return kinds;
}

struct KeywordCase {
  const char* word;
  K kind;
};

class DSLKeywords : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(DSLKeywords, MatchWithoutRegardToCase) {
  // Not the first word, so "project" is plain text here.
  const auto tokens = Lex(std::string("x ") + GetParam().word);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[2].TokenKind(), GetParam().kind) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Words, DSLKeywords,
                         ::testing::Values(KeywordCase{"begin", K::tkBegin}, KeywordCase{"BEGIN", K::tkBegin},
                                           KeywordCase{"Begin", K::tkBegin}, KeywordCase{"beginx", K::tkText},
                                           KeywordCase{"END", K::tkEnd}, KeywordCase{"endScript", K::tkEndScript},
                                           KeywordCase{"BeginScript", K::tkBeginScript},
                                           KeywordCase{"project", K::tkText}, KeywordCase{"ends", K::tkText}));

TEST(DSLLexer, ProjectIsAKeywordOnlyAsTheFirstWord) {
  EXPECT_EQ(Kinds("project"), (std::vector<K>{K::tkProject, K::tkEOF}));
  EXPECT_EQ(Kinds("PROJECT\r\nbegin"), (std::vector<K>{K::tkProject, K::tkLineEnd, K::tkBegin, K::tkEOF}));
  EXPECT_EQ(Kinds(" project"), (std::vector<K>{K::tkWhiteSpace, K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("\nproject"), (std::vector<K>{K::tkLineEnd, K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("projects"), (std::vector<K>{K::tkText, K::tkEOF}));
}

TEST(DSLLexer, SymbolsStandAloneOnlyAtTheStartOfAToken) {
  EXPECT_EQ(Kinds("name=value"), (std::vector<K>{K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("name = value"),
            (std::vector<K>{K::tkText, K::tkWhiteSpace, K::tkEquals, K::tkWhiteSpace, K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("x >\t+"),
            (std::vector<K>{K::tkText, K::tkWhiteSpace, K::tkGreaterThan, K::tkWhiteSpace, K::tkPlus, K::tkEOF}));
  const auto tokens = Lex("a \t b");
  EXPECT_EQ(tokens[1].ToDisplayString(), "White Space");
  EXPECT_EQ(tokens[1].Text(), " \t ");
}

TEST(DSLLexer, EachLineBreakFormIsOneLineEnd) {
  EXPECT_EQ(Kinds("a\r\nb\nc\rd"), (std::vector<K>{K::tkText, K::tkLineEnd, K::tkText, K::tkLineEnd, K::tkText,
                                                  K::tkLineEnd, K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("\r\r"), (std::vector<K>{K::tkLineEnd, K::tkLineEnd, K::tkEOF}));
  const auto tokens = Lex("a\r\nb");
  EXPECT_EQ(tokens[1].ToDisplayString(), "CRLF");
  EXPECT_EQ(tokens[2].Line(), 2);
  EXPECT_EQ(tokens[2].Character(), 1);
}

TEST(DSLLexer, QuotedTextKeepsItsRawCharacters) {
  auto tokens = Lex(R"("a\"b" x)");
  ASSERT_EQ(tokens[0].TokenKind(), K::tkQuotedText);
  EXPECT_EQ(tokens[0].Text(), R"(a\"b)");
  EXPECT_EQ(tokens[1].TokenKind(), K::tkWhiteSpace);

  // Two backslashes before the quote escape each other, so the quote closes the text.
  tokens = Lex(R"("a\\" b")");
  EXPECT_EQ(tokens[0].Text(), R"(a\\)");
  EXPECT_EQ(tokens[2].TokenKind(), K::tkText);

  tokens = Lex("\"line one\r\nline two\" next");
  EXPECT_EQ(tokens[0].Text(), "line one\r\nline two");
  EXPECT_EQ(tokens[2].Line(), 2);
  EXPECT_EQ(tokens[2].Character(), 11);

  tokens = Lex("\"never closed = + >");
  EXPECT_EQ(tokens[0].Text(), "never closed = + >");
  EXPECT_EQ(tokens[1].TokenKind(), K::tkEOF);
}

TEST(DSLLexer, ScriptModeCutsQuotedStringsIntoWords) {
  const auto tokens = Lex("beginscript\r\n  Log \"a b\"\r\nendscript \"x y\"");
  std::vector<std::string> texts;
  for (const auto& token : tokens) texts.push_back(token.ToString());
  EXPECT_EQ(tokens[5].TokenKind(), K::tkText);
  EXPECT_EQ(texts[5], "\"a");
  EXPECT_EQ(texts[7], "b\"");
  EXPECT_EQ(tokens[9].TokenKind(), K::tkEndScript);
  // After endscript, quotes delimit texts again.
  EXPECT_EQ(tokens[11].TokenKind(), K::tkQuotedText);
  EXPECT_EQ(texts[11], "x y");
}

TEST(DSLLexer, EndOfTextAndNulGiveEOFForEver) {
  TDSLLexer lexer(std::string("a\0b c", 5));
  EXPECT_EQ(lexer.Next().TokenKind(), K::tkText);
  EXPECT_EQ(lexer.Next().TokenKind(), K::tkEOF);
  EXPECT_EQ(lexer.Next().TokenKind(), K::tkEOF);
  TDSLLexer empty(std::string{});
  EXPECT_EQ(empty.Next().TokenKind(), K::tkEOF);
  EXPECT_EQ(empty.Next().Text(), "");
}

TEST(DSLEscape, EscapesTheFiveCharactersAndBack) {
  EXPECT_EQ(EscapeString(R"(\"=+>)"), R"(\\\"\=\+\>)");
  EXPECT_EQ(UnEscapeString(R"(\\\"\=\+\>)"), R"(\"=+>)");
  EXPECT_EQ(EscapeString("x=y"), R"(x\=y)");
  // A backslash before any other character stays.
  EXPECT_EQ(UnEscapeString(R"(c:\temp\n)"), R"(c:\temp\n)");
  for (const char* text : {"", "\\", "\\\\+", "a\\\"b", "\\\\\"", "end\\", "=+>\"\\x"}) {
    EXPECT_EQ(UnEscapeString(EscapeString(text)), text) << text;
  }
}

struct UnescapeCase {
  const char* text;
  const char* value;
};

class DSLUnescape : public ::testing::TestWithParam<UnescapeCase> {};

// Values written by hand, where five whole-text replacements in order and one pass differ: the
// pair of backslashes made one is read again by the later replacements.
TEST_P(DSLUnescape, AppliesTheFiveReplacementsInOrder) {
  EXPECT_EQ(UnEscapeString(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(HandWritten, DSLUnescape,
                         ::testing::Values(UnescapeCase{R"(\\=)", "="}, UnescapeCase{R"(\\+)", "+"},
                                           UnescapeCase{R"(\\>)", ">"}, UnescapeCase{R"(\\")", "\""},
                                           UnescapeCase{R"(a\\\\=b)", R"(a\=b)"},
                                           UnescapeCase{R"(\\\=)", R"(\=)"}, UnescapeCase{R"(\\\\\")", R"(\\")"},
                                           UnescapeCase{R"(\\\+)", R"(\+)"}));

}  // namespace
}  // namespace quillon
