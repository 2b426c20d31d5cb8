/*
 * Checks the project text scanner token by token, and the escaping and unescaping of its special
 * characters. Lex drives a scanner to the end of a text and records what Next returned, so most
 * tests compare kinds, texts, lines and columns with literal expectations. The plain-value tests
 * run two scanners over one text, one using PlainValue and one using Next alone, and require that
 * they stay in step to the end. What a word means depends on the tokens before it, such as a first
 * word or an open script, so a case is read from the start of its text.
 */
#include "core/project/formats/dsl_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/project/formats/dsl_escape.h"

namespace quillon {
namespace {

using K = TDSLTokenKind;

// A token with what the scanner works out on demand: its text and column.
struct TScanned {
  K kind;
  // For a quoted token this is what stands between the quotes, with its backslashes still in
  // place.
  std::string text;
  // Line and column both count from 1 and belong to the token's first character, even when a
  // quoted text runs over several lines.
  int line;
  int column;
};

// The closing tkEOF is recorded too, so a result holds one entry more than the visible tokens. The
// cap of 1000 calls turns a scanner that does not reach tkEOF into a failed comparison instead of
// an endless loop.
std::vector<TScanned> Lex(const std::string& text) {
  TDSLScanner scanner(text);
  std::vector<TScanned> tokens;
  for (int guard = 0; guard < 1000; ++guard) {
    const TDSLToken token = scanner.Next();
    // The text is copied into a string of its own because the tokens outlive the scanner, which is
    // local to this function.
    tokens.push_back({token.kind, std::string(scanner.Text(token)), token.line, scanner.Column(token)});
    if (token.kind == K::tkEOF) break;
  }
  return tokens;
}

std::vector<K> Kinds(const std::string& text) {
  std::vector<K> kinds;
  for (const auto& token : Lex(text)) kinds.push_back(token.kind);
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
  // For "x begin" the tokens are x, the blank, begin and tkEOF, so the word under test has index
  // 2.
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[2].kind, GetParam().kind) << GetParam().word;
}

// "beginx" and "ends" stay text because a keyword has to fill the whole token.
INSTANTIATE_TEST_SUITE_P(Words, DSLKeywords,
                         ::testing::Values(KeywordCase{"begin", K::tkBegin}, KeywordCase{"BEGIN", K::tkBegin},
                                           KeywordCase{"Begin", K::tkBegin}, KeywordCase{"beginx", K::tkText},
                                           KeywordCase{"END", K::tkEnd}, KeywordCase{"endScript", K::tkEndScript},
                                           KeywordCase{"BeginScript", K::tkBeginScript},
                                           KeywordCase{"project", K::tkText}, KeywordCase{"ends", K::tkText}));

TEST(DSLScanner, ProjectIsAKeywordOnlyAsTheFirstWord) {
  EXPECT_EQ(Kinds("project"), (std::vector<K>{K::tkProject, K::tkEOF}));
  EXPECT_EQ(Kinds("PROJECT\r\nbegin"), (std::vector<K>{K::tkProject, K::tkLineEnd, K::tkBegin, K::tkEOF}));
  // A blank or a line break ahead of the word already takes away its first place, so project is
  // then plain text.
  EXPECT_EQ(Kinds(" project"), (std::vector<K>{K::tkWhiteSpace, K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("\nproject"), (std::vector<K>{K::tkLineEnd, K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("projects"), (std::vector<K>{K::tkText, K::tkEOF}));
}

TEST(DSLScanner, SymbolsStandAloneOnlyAtTheStartOfAToken) {
  // Inside a word "=" is an ordinary character, so a name and a value written without blanks come
  // out as one text.
  EXPECT_EQ(Kinds("name=value"), (std::vector<K>{K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("name = value"),
            (std::vector<K>{K::tkText, K::tkWhiteSpace, K::tkEquals, K::tkWhiteSpace, K::tkText, K::tkEOF}));
  EXPECT_EQ(Kinds("x >\t+"),
            (std::vector<K>{K::tkText, K::tkWhiteSpace, K::tkGreaterThan, K::tkWhiteSpace, K::tkPlus, K::tkEOF}));
  // A run of mixed blanks and tabs makes a single token.
  const auto tokens = Lex("a \t b");
  EXPECT_EQ(tokens[1].text, " \t ");
}

TEST(DSLScanner, EachLineBreakFormIsOneLineEnd) {
  EXPECT_EQ(Kinds("a\r\nb\nc\rd"), (std::vector<K>{K::tkText, K::tkLineEnd, K::tkText, K::tkLineEnd, K::tkText,
                                                  K::tkLineEnd, K::tkText, K::tkEOF}));
  // A CR pairs up with an LF directly after it, but not with another CR, so this is two line ends.
  EXPECT_EQ(Kinds("\r\r"), (std::vector<K>{K::tkLineEnd, K::tkLineEnd, K::tkEOF}));
  const auto tokens = Lex("a\r\nb");
  EXPECT_EQ(tokens[1].text, "\r\n");
  EXPECT_EQ(tokens[2].line, 2);
  EXPECT_EQ(tokens[2].column, 1);
}

TEST(DSLScanner, QuotedTextKeepsItsRawCharacters) {
  // The token starts after the opening quote, which gives column 2, and the escaped quote in the
  // middle does not end it.
  auto tokens = Lex(R"("a\"b" x)");
  ASSERT_EQ(tokens[0].kind, K::tkQuotedText);
  EXPECT_EQ(tokens[0].text, R"(a\"b)");
  EXPECT_EQ(tokens[0].column, 2);
  EXPECT_EQ(tokens[1].kind, K::tkWhiteSpace);

  // Two backslashes before the quote escape each other, so the quote closes the text.
  tokens = Lex(R"("a\\" b")");
  EXPECT_EQ(tokens[0].text, R"(a\\)");
  EXPECT_EQ(tokens[2].kind, K::tkText);

  // A quoted text has to move the line count on for the tokens after it. On the second line eight
  // characters, the closing quote and a blank come before "next", which puts it at column 11.
  tokens = Lex("\"line one\r\nline two\" next");
  EXPECT_EQ(tokens[0].text, "line one\r\nline two");
  EXPECT_EQ(tokens[2].line, 2);
  EXPECT_EQ(tokens[2].column, 11);

  // Without a closing quote the text runs to the end of the input, and the symbols in it are not
  // split off.
  tokens = Lex("\"never closed = + >");
  EXPECT_EQ(tokens[0].text, "never closed = + >");
  EXPECT_EQ(tokens[1].kind, K::tkEOF);
}

TEST(DSLScanner, ScriptModeCutsQuotedStringsIntoWords) {
  // Blanks and line ends count as tokens as well: index 5 is the first half of the quoted string,
  // 7 the second half, 9 endscript and 11 the text after it.
  const auto tokens = Lex("beginscript\r\n  Log \"a b\"\r\nendscript \"x y\"");
  std::vector<std::string> texts;
  for (const auto& token : tokens) texts.push_back(token.text);
  EXPECT_EQ(tokens[5].kind, K::tkText);
  EXPECT_EQ(texts[5], "\"a");
  EXPECT_EQ(texts[7], "b\"");
  EXPECT_EQ(tokens[9].kind, K::tkEndScript);
  // After endscript, quotes delimit texts again.
  EXPECT_EQ(tokens[11].kind, K::tkQuotedText);
  EXPECT_EQ(texts[11], "x y");
}

TEST(DSLScanner, EndOfTextAndNulGiveEOFForEver) {
  // The length is given because a string built from the literal alone would stop at the NUL.
  const std::string text("a\0b c", 5);
  TDSLScanner scanner(text);
  EXPECT_EQ(scanner.Next().kind, K::tkText);
  EXPECT_EQ(scanner.Next().kind, K::tkEOF);
  const TDSLToken again = scanner.Next();
  EXPECT_EQ(again.kind, K::tkEOF);
  // The scanner stays at the NUL, offset 1, and does not go on to "b c".
  EXPECT_EQ(again.start, 1u);
  // A default string_view has a null data pointer, so this covers input without a buffer.
  TDSLScanner empty{std::string_view()};
  EXPECT_EQ(empty.Next().kind, K::tkEOF);
  EXPECT_EQ(empty.Text(empty.Next()), "");
}

TEST(DSLScanner, ColumnsCountUtf16UnitsFromTheLineStart) {
  // "é" is two bytes and one unit, the emoji four bytes and two units.
  const auto tokens = Lex("\xC3\xA9 \xF0\x9F\x98\x80 x\r\n\"a\r\nb\" y");
  EXPECT_EQ(tokens[2].column, 3);
  // On the first line é is column 1, the blank 2, the emoji 3 and 4 and the next blank 5, so x is
  // at 6.
  EXPECT_EQ(tokens[4].column, 6);
  EXPECT_EQ(tokens[6].line, 2);
  EXPECT_EQ(tokens[6].column, 2);
  EXPECT_EQ(tokens[8].line, 3);
  EXPECT_EQ(tokens[8].column, 4);
}

struct PlainValueCase {
  std::string rest;   // what follows a member's name
  const char* value;  // the value's raw text; null: the general path must read it
};

class DSLPlainValue : public ::testing::TestWithParam<PlainValueCase> {};

// Compares positions, not letters, so equal words at different places differ. With lineStart
// included, the columns agree as well.
bool SameToken(const TDSLToken& a, const TDSLToken& b) {
  return a.kind == b.kind && a.line == b.line && a.start == b.start && a.end == b.end && a.lineStart == b.lineStart;
}

// Read in one go or not at all: where it reads, its tokens, and every token after them, are
// those that Next gives one by one.
TEST_P(DSLPlainValue, ReadsWhatNextWouldOrNothing) {
  // The tail is glued to the layout: " = plain" becomes " = plainafter x", where a blank follows
  // the value. It also leaves tokens to compare after a value that was read.
  const std::string text = "name" + GetParam().rest + "after x";
  TDSLScanner fast(text);
  TDSLScanner general(text);
  ASSERT_EQ(fast.Next().kind, K::tkText);
  ASSERT_EQ(general.Next().kind, K::tkText);
  TDSLPlainValue found;
  const bool read = fast.PlainValue(found);
  ASSERT_EQ(read, GetParam().value != nullptr) << GetParam().rest;
  if (read) {
    EXPECT_EQ(fast.Text(found.value), GetParam().value);
    bool sawValue = false;
    bool sawLineEnd = false;
    // The value and the line end have to turn up among the tokens Next gives, between blanks and
    // the equals sign, which is why the flags accumulate over the loop.
    while (general.Offset() < found.lineEnd.end) {
      const TDSLToken token = general.Next();
      sawValue = sawValue || SameToken(token, found.value);
      sawLineEnd = sawLineEnd || SameToken(token, found.lineEnd);
    }
    EXPECT_TRUE(sawValue);
    EXPECT_TRUE(sawLineEnd);
  }
  // After a refusal the general scanner still stands behind the name, so equality here shows that
  // a failed PlainValue moved nothing.
  EXPECT_EQ(fast.Line(), general.Line());
  EXPECT_EQ(fast.LineStart(), general.LineStart());
  for (TDSLToken a = fast.Next(), b = general.Next();; a = fast.Next(), b = general.Next()) {
    ASSERT_TRUE(SameToken(a, b)) << GetParam().rest << " at " << a.start << " and " << b.start;
    if (a.kind == K::tkEOF) break;
  }
}

// Rows with a null value are layouts that PlainValue must refuse: a blank after unquoted text,
// pieces joined by +, a quoted line break, a keyword, a leading symbol, a NUL or a missing line
// end. In the last row "name=plain" is already one text, so no equals sign is left to find.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DSLPlainValue,
    ::testing::Values(
        PlainValueCase{" = plain\r\n  ", "plain"}, PlainValueCase{"\t=plain\n", "plain"},
        PlainValueCase{" =\t \"quoted text\"  \r\n\r\n\n\r  ", "quoted text"},
        PlainValueCase{" = \"a\\\"b\"\r", "a\\\"b"}, PlainValueCase{" = \"a\\\\\"\r\n", "a\\\\"},
        PlainValueCase{" = \"end\"\r\n", "end"}, PlainValueCase{" = \"\"\n", ""},
        PlainValueCase{" = x=y+z>\"\r\n", "x=y+z>\""}, PlainValueCase{" = caf\xC3\xA9\r\n", "caf\xC3\xA9"},
        PlainValueCase{" = {00000001-0000-4000-8000-000000000001}\r\n", "{00000001-0000-4000-8000-000000000001}"},
        PlainValueCase{" = plain \r\n", nullptr}, PlainValueCase{" = \"a\" + \r\n \"b\"\r\n", nullptr},
        PlainValueCase{" = \"a\" +\"b\"\r\n", nullptr}, PlainValueCase{" = \"a\r\nb\"\r\n", nullptr},
        PlainValueCase{" = end\r\n", nullptr}, PlainValueCase{" = BeginScript\r\n", nullptr},
        PlainValueCase{" = \"open", nullptr}, PlainValueCase{" = plain", nullptr},
        PlainValueCase{" x = y\r\n", nullptr}, PlainValueCase{" = =x\r\n", nullptr},
        PlainValueCase{" = +x\r\n", nullptr}, PlainValueCase{" = >x\r\n", nullptr},
        PlainValueCase{" = !x\r\n", nullptr}, PlainValueCase{" =\r\n", nullptr},
        PlainValueCase{" = \"a\" x\r\n", nullptr}, PlainValueCase{std::string(" = \"a\0b\"\r\n", 10), nullptr},
        PlainValueCase{std::string(" = a\0\r\n", 7), nullptr}, PlainValueCase{" >\r\n", nullptr},
        PlainValueCase{"\r\n", nullptr},
        PlainValueCase{"=plain\r\n", nullptr}));

TEST(DSLScanner, APlainValueIsNoneInsideAScript) {
  TDSLScanner scanner("beginscript x = \"a\"\r\n");
  ASSERT_EQ(scanner.Next().kind, K::tkBeginScript);
  scanner.Next();
  ASSERT_EQ(scanner.Next().kind, K::tkText);
  TDSLPlainValue found;
  EXPECT_FALSE(scanner.PlainValue(found));
  // "beginscript x" is 13 bytes long, so the refused read left the scanner right after x.
  EXPECT_EQ(scanner.Offset(), 13u);
}

TEST(DSLEscape, EscapesTheFiveCharactersAndBack) {
  EXPECT_EQ(EscapeString(R"(\"=+>)"), R"(\\\"\=\+\>)");
  EXPECT_EQ(UnEscapeString(R"(\\\"\=\+\>)"), R"(\"=+>)");
  EXPECT_EQ(EscapeString("x=y"), R"(x\=y)");
  // A backslash before any other character stays.
  EXPECT_EQ(UnEscapeString(R"(c:\temp\n)"), R"(c:\temp\n)");
  // The samples include a lone backslash, a trailing one and texts that already look escaped,
  // where a backslash could be taken together with the wrong neighbour.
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

// For a\\\\=b, halving the pairs gives a\\=b, and then \= becomes =, which leaves a\=b. A single
// pass from left to right would stop at a\\=b.
INSTANTIATE_TEST_SUITE_P(HandWritten, DSLUnescape,
                         ::testing::Values(UnescapeCase{R"(\\=)", "="}, UnescapeCase{R"(\\+)", "+"},
                                           UnescapeCase{R"(\\>)", ">"}, UnescapeCase{R"(\\")", "\""},
                                           UnescapeCase{R"(a\\\\=b)", R"(a\=b)"},
                                           UnescapeCase{R"(\\\=)", R"(\=)"}, UnescapeCase{R"(\\\\\")", R"(\\")"},
                                           UnescapeCase{R"(\\\+)", R"(\+)"}));

}  // namespace
}  // namespace quillon
