/*
 * Drives a text reader that steps through bytes in both directions while tracking a 1-based offset
 * and a line number. The offset names the byte that the next Read returns, so after the last byte
 * it stands one past the length. Running off either end gives '\0' instead of an error. Positions
 * can be saved on a stack and restored, and a reader can also be made from a stream, whose bytes
 * are converted to UTF-8.
 */
#include "core/expr/text_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/stream.h"

namespace quillon {
namespace {

TEST(TextReader, EmptyText) {
  TTextReader reader("");
  EXPECT_EQ(reader.Offset(), -1);
  EXPECT_EQ(reader.Read(), '\0');
  EXPECT_EQ(reader.Current(), '\0');
  EXPECT_EQ(reader.Peek(2), '\0');
  EXPECT_EQ(reader.ReadReverse(), '\0');
  EXPECT_TRUE(reader.IsAtStart());
  EXPECT_FALSE(reader.IsAtEnd());
  EXPECT_EQ(reader.Line(), 1);
}

TEST(TextReader, ReadsForwardAndCountsCarriageReturns) {
  TTextReader reader("a\r\nb");
  EXPECT_TRUE(reader.IsAtStart());
  std::string read;
  // '\0' doubles as the end signal, so this loop suits only texts that hold no zero byte.
  for (char c; (c = reader.Read()) != '\0';) read += c;
  EXPECT_EQ(read, "a\r\nb");
  EXPECT_EQ(reader.Line(), 2);  // CR counts, LF does not
  EXPECT_TRUE(reader.IsAtEnd());
  EXPECT_EQ(reader.Read(), '\0');  // past the end nothing fails and nothing moves
  EXPECT_EQ(reader.Offset(), 5);

  // Backwards an LF takes the line back.
  EXPECT_EQ(reader.ReadReverse(), '\0');
  EXPECT_EQ(reader.ReadReverse(), 'b');
  EXPECT_EQ(reader.ReadReverse(), '\n');
  EXPECT_EQ(reader.Line(), 1);
  EXPECT_EQ(reader.Offset(), 2);
}

TEST(TextReader, PeeksWithoutMoving) {
  TTextReader reader("abc");
  // Peek counts from 1, the byte that Read would return next, so 0 is out of range.
  EXPECT_EQ(reader.Peek(3), 'c');
  EXPECT_EQ(reader.Peek(4), '\0');
  EXPECT_EQ(reader.Peek(0), '\0');
  EXPECT_EQ(reader.Peek(), 'a');
  EXPECT_EQ(reader.Offset(), 1);
  reader.Read();
  reader.Read();
  EXPECT_EQ(reader.PeekReverse(), 'a');  // the byte before the one read last
  EXPECT_EQ(reader.PeekReverse(2), '\0');
  // The start is 1-based and the count is cut at the end of the text; a start outside the text
  // gives an empty string.
  EXPECT_EQ(reader.SubString(2, 5), "bc");
  EXPECT_EQ(reader.SubString(0, 2), "");
  EXPECT_EQ(reader.SubString(4, 1), "");
}

TEST(TextReader, ReadToStopsAfterTheCharacterOrAtTheEnd) {
  TTextReader reader("key=value");
  EXPECT_TRUE(reader.ReadTo('='));
  EXPECT_EQ(reader.Current(), 'v');
  EXPECT_FALSE(reader.ReadTo('='));
  EXPECT_TRUE(reader.IsAtEnd());
}

TEST(TextReader, SavedPositionsNest) {
  TTextReader reader("one\rtwo");
  reader.Push();
  reader.ReadTo('\r');
  reader.Push();
  reader.Read();
  EXPECT_EQ(reader.Line(), 2);
  reader.Drop();  // the inner save is forgotten, nothing moves
  EXPECT_EQ(reader.Offset(), 6);
  EXPECT_TRUE(reader.HasStackEntries());
  EXPECT_TRUE(reader.Pop());  // back to the outer save
  EXPECT_EQ(reader.Offset(), 1);
  EXPECT_EQ(reader.Line(), 1);
  EXPECT_FALSE(reader.Pop());
  EXPECT_FALSE(reader.PopAll());

  reader.Read();
  reader.Push();
  reader.Read();
  reader.Push();
  // PopAll returns to the oldest save, made at offset 2, not to the latest one at 3.
  EXPECT_TRUE(reader.PopAll());
  EXPECT_EQ(reader.Offset(), 2);
}

TEST(TextReader, StartsWhereItIsTold) {
  // The arguments after the text are the offset and the line to start from. The line is taken as
  // told, and SetContent puts both back to 1.
  TTextReader reader("abc\rdef", 5, 2);
  EXPECT_EQ(reader.Read(), 'd');
  EXPECT_EQ(reader.Line(), 2);
  reader.SetContent("xy");
  EXPECT_EQ(reader.Offset(), 1);
  EXPECT_EQ(reader.Line(), 1);
  EXPECT_EQ(reader.Length(), 2);
}

TEST(TextReader, DecodesStreamsByByteOrderMark) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Texts with zero bytes need the explicit length of 6, or the string would end at the first
  // zero. The literals are split after the mark because a hex escape would otherwise swallow the
  // letters that follow it.
  const Case cases[] = {
      {"\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9"},
      {std::string("\xFF\xFE" "a\0\xAC\x20", 6), "a\xE2\x82\xAC"},
      {std::string("\xFE\xFF\0a\x20\xAC", 6), "a\xE2\x82\xAC"},
      {"caf\xE9", "caf\xC3\xA9"},  // no mark: the ANSI code page
      {"", ""},
  };
  for (const Case& c : cases) {
    TStringStream stream(c.bytes);
    const TTextReader reader = TTextReader::FromStream(stream);
    EXPECT_EQ(reader.Content(), c.text);
  }
}

TEST(TextReader, StreamIsReadFromItsPosition) {
  TStringStream stream("skip" "\xEF\xBB\xBF" "rest");
  // The mark is looked for at the stream's current position, here just after "skip", not at the
  // stream's beginning.
  stream.SetPosition(4);
  EXPECT_EQ(TTextReader::FromStream(stream).Content(), "rest");
}

}  // namespace
}  // namespace quillon
