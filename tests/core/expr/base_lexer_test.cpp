/*
 * Runs the toy lexer over short texts and checks what each token reports: its number, kind, text,
 * and start and end as offset, line and column. A table-driven helper compares tokens in reading
 * order, and the remaining tests cover the lexer's own state: peeking, the stack of saved places,
 * resetting and the end of the text. Offsets and columns start at 1 but measure different things,
 * so they drift apart after a line end or a character of several bytes.
 */
#include "core/expr/base_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expr/toy_language.h"

namespace quillon {
namespace {

using toy::Kind;

// The two end values follow different rules. endOffset is one past the last byte, while
// endCharacter is the column of the last unit itself: "ab" at the start has end offset 3 but end
// column 2. A line end finishes on the next line at column 1.
struct Expected {
  Kind kind;
  std::string text;
  int startOffset, line, character;
  int endOffset, endLine, endCharacter;
};

// Reads just as many tokens as are listed, so text left over goes unnoticed unless the list ends
// with Eof. Token numbers are expected to run from 1 without gaps.
void ExpectTokens(const std::string& source, const std::vector<Expected>& expected) {
  toy::Lexer lexer(source);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("token " + std::to_string(i + 1) + " of " + source);
    const TToken<Kind> token = lexer.Next();
    const Expected& e = expected[i];
    EXPECT_EQ(token.TokenIndex(), int(i + 1));
    EXPECT_EQ(token.TokenKind(), e.kind);
    EXPECT_EQ(token.Text(), e.text);
    EXPECT_EQ(token.StartOffset(), e.startOffset);
    EXPECT_EQ(token.Line(), e.line);
    EXPECT_EQ(token.Character(), e.character);
    EXPECT_EQ(token.EndOffset(), e.endOffset);
    EXPECT_EQ(token.EndPosition().Line(), e.endLine);
    EXPECT_EQ(token.EndPosition().Character(), e.endCharacter);
  }
}

// The Eof row stands twice because reading past the end gives the end token again, at the same
// place but with the next number, 12 and then 13.
TEST(BaseLexer, ColumnsRestartOnEveryLine) {
  // Columns on the second and third lines count from their own line starts.
  ExpectTokens("ab cd\r\nefg (h)\nij", {
                                          {Kind::Word, "ab", 1, 1, 1, 3, 1, 2},
                                          {Kind::Blank, " ", 3, 1, 3, 4, 1, 3},
                                          {Kind::Word, "cd", 4, 1, 4, 6, 1, 5},
                                          {Kind::LineEnd, "\r\n", 6, 1, 6, 8, 2, 1},
                                          {Kind::Word, "efg", 8, 2, 1, 11, 2, 3},
                                          {Kind::Blank, " ", 11, 2, 4, 12, 2, 4},
                                          {Kind::Open, "(", 12, 2, 5, 13, 2, 5},
                                          {Kind::Word, "h", 13, 2, 6, 14, 2, 6},
                                          {Kind::Close, ")", 14, 2, 7, 15, 2, 7},
                                          {Kind::LineEnd, "\n", 15, 2, 8, 16, 3, 1},
                                          {Kind::Word, "ij", 16, 3, 1, 18, 3, 2},
                                          {Kind::Eof, "", 18, 3, 3, 18, 3, 2},
                                          {Kind::Eof, "", 18, 3, 3, 18, 3, 2},
                                      });
}

// The first word is 2 + 3 + 4 = 9 bytes but 1 + 1 + 2 = 4 units. It therefore ends at offset 10
// and column 4, and the blank after it starts at offset 10 and column 5.
TEST(BaseLexer, ColumnsCountUtf16UnitsWhileOffsetsCountBytes) {
  // é is 2 bytes and 1 unit, € 3 bytes and 1 unit, the emoji 4 bytes and 2 units.
  ExpectTokens("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 x\n\xE2\x82\xAC y",
               {
                   {Kind::Word, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 1, 1, 1, 10, 1, 4},
                   {Kind::Blank, " ", 10, 1, 5, 11, 1, 5},
                   {Kind::Word, "x", 11, 1, 6, 12, 1, 6},
                   {Kind::LineEnd, "\n", 12, 1, 7, 13, 2, 1},
                   {Kind::Word, "\xE2\x82\xAC", 13, 2, 1, 16, 2, 1},
                   {Kind::Blank, " ", 16, 2, 2, 17, 2, 2},
                   {Kind::Word, "y", 17, 2, 3, 18, 2, 3},
               });
}

TEST(BaseLexer, TextPositionFollowsTheReader) {
  toy::Lexer lexer(std::string("a\nbc d"));
  lexer.Next();
  lexer.Next();
  lexer.Next();
  // The tokens read are "a", the line end and "bc", 4 bytes together. Offset 5 is thus the next
  // byte to read, whereas the column still belongs to the "c" already read.
  const TTextPosition position = lexer.TextPosition();
  EXPECT_EQ(position.Offset(), 5);
  EXPECT_EQ(position.Line(), 2);
  EXPECT_EQ(position.Character(), 2);  // the column of the last byte read
  EXPECT_EQ(lexer.CurrentLine(), 2);
  EXPECT_EQ(lexer.CurrentChar(), 2);
}

TEST(BaseLexer, PeekPushPopAndDrop) {
  toy::Lexer lexer(std::string("a b c"));
  EXPECT_EQ(lexer.PeekNext().Text(), "a");
  EXPECT_EQ(lexer.PeekNextID(), Kind::Word);
  EXPECT_EQ(lexer.Next().TokenIndex(), 1);  // peeking numbered nothing

  lexer.Push();  // before the first blank
  lexer.Next();
  lexer.Push();  // before "b"
  EXPECT_EQ(lexer.Next().Text(), "b");
  lexer.Drop();  // the later save is forgotten and nothing moves
  // "a", the blank and "b" take one byte each, so the next byte is 4; a Pop here would have gone
  // back to 3.
  EXPECT_EQ(lexer.Offset(), 4);
  EXPECT_EQ(lexer.Next().Text(), " ");
  lexer.Pop();  // the older save comes back
  EXPECT_EQ(lexer.Offset(), 2);
  const TToken<Kind> again = lexer.Next();
  EXPECT_EQ(again.TokenKind(), Kind::Blank);
  // Pop restores the numbering along with the place: the blank was token 2 when first read and is
  // token 2 again.
  EXPECT_EQ(again.TokenIndex(), 2);
  lexer.Pop();  // nothing saved: nothing happens
  EXPECT_EQ(lexer.Offset(), 3);
}

TEST(BaseLexer, ResetStartsOverWhereTheLexerStarted) {
  // "skip" and the carriage return take 5 bytes, so offset 6 is the "a". The line number 2 is
  // handed in, not counted. Reset must come back to this place and not to offset 1.
  TTextReader reader("skip\rab cd", 6, 2);
  toy::Lexer lexer(reader);
  EXPECT_EQ(lexer.Next().Text(), "ab");
  lexer.Next();
  lexer.Reset();
  const TToken<Kind> token = lexer.Next();
  EXPECT_EQ(token.Text(), "ab");
  EXPECT_EQ(token.TokenIndex(), 1);
  EXPECT_EQ(token.Line(), 2);
  EXPECT_EQ(token.Character(), 1);
}

TEST(BaseLexer, EmptyTextGivesTheEndToken) {
  toy::Lexer lexer(std::string(""));
  EXPECT_TRUE(lexer.IsAtEnd());
  const TToken<Kind> token = lexer.Next();
  EXPECT_EQ(token.TokenKind(), Kind::Eof);
  EXPECT_EQ(token.Text(), "");
  // The end token has an empty text but a display text of its own, so a message can still name it.
  EXPECT_EQ(token.ToDisplayString(), "EOF");
  EXPECT_EQ(token.Length(), 0);
}

TEST(BaseLexer, TokenTextAndDisplayText) {
  toy::Lexer lexer(std::string("ab (x"));
  const TToken<Kind> word = lexer.Next();
  EXPECT_EQ(word.ToString(), "ab");
  EXPECT_EQ(word.ToDisplayString(), "ab");  // no display text: the token text
  EXPECT_EQ(word.TextRange().ToString(), "(1,3)");
  EXPECT_EQ(lexer.Next().ToDisplayString(), " ");
  EXPECT_TRUE(lexer.Next().IsTokenKind(Kind::Open));
  // Reads from the source by 1-based offset, wherever the lexer now stands.
  EXPECT_EQ(lexer.SubString(1, 2), "ab");
}

}  // namespace
}  // namespace quillon
