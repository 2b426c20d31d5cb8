/*
 * Drives a tokeniser that moves a one-based cursor over a text, counting UTF-16 units. The
 * SkipToToken calls return the text passed over and leave the cursor on the token, so a NextToken
 * is needed before the next skip, while SkipToString moves beyond what it found. Past the end the
 * token is the null character.
 */
#include "core/utils/string_tokeniser.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillon {
namespace {

TEST(StringTokeniserTest, WalksAnAssignment) {
  const auto t = CreateStringTokeniser(" x=1");
  EXPECT_EQ(t->GetPosition(), 1);
  EXPECT_EQ(t->Token(), u' ');
  // The leading blank is passed over and left out of the result.
  EXPECT_EQ(t->SkipToToken(u'='), "x");
  EXPECT_EQ(t->Token(), u'=');
  EXPECT_EQ(t->GetPosition(), 3);
  // CheckToken advances first and compares afterwards: the cursor goes from "=" at 3 to "1" at 4.
  t->CheckToken(u'1');
  EXPECT_FALSE(t->EOL());
  EXPECT_EQ(t->NextToken(), u'\0');
  EXPECT_TRUE(t->EOL());
  EXPECT_EQ(t->Token(), u'\0');
  EXPECT_EQ(t->NextToken(), u'\0');  // stays past the end
  EXPECT_EQ(t->RemainingString(), "");
  t->Reset();
  EXPECT_EQ(t->RemainingString(), " x=1");
}

TEST(StringTokeniserTest, CheckTokenNamesExpectedAndFound) {
  const auto t = CreateStringTokeniser("ab");
  try {
    t->CheckToken(u';');
    FAIL();
  } catch (const Exception& e) {
    // The cursor started on "a", and the message names "b" because of that advance.
    EXPECT_EQ(e.Message(), "Expected: ; but found : b");
  }
}

TEST(StringTokeniserTest, SkipToTokenExWithOneCharacter) {
  const auto t = CreateStringTokeniser("=a  b=c");
  EXPECT_EQ(t->SkipToTokenEx(u'=', false), "");  // already on the token
  EXPECT_EQ(t->GetPosition(), 1);
  t->NextToken();
  EXPECT_EQ(t->SkipToTokenEx(u'=', false), "a  b");
  t->NextToken();
  EXPECT_EQ(t->SkipToTokenEx(u';', false), "c");  // absent: the rest
  EXPECT_TRUE(t->EOL());

  const auto blanks = CreateStringTokeniser("  v;");
  // True keeps leading blanks in the result. SkipToToken drops them, as false does.
  EXPECT_EQ(blanks->SkipToTokenEx(u';', true), "  v");
  blanks->Reset();
  EXPECT_EQ(blanks->SkipToToken(u';'), "v");
}

TEST(StringTokeniserTest, SkipToTokenExWithASetTakesTheFirstCharacterWhateverItIs) {
  const auto t = CreateStringTokeniser("a,b; c");
  EXPECT_EQ(t->SkipToToken(u",;"), "a");
  EXPECT_EQ(t->Token(), u',');
  EXPECT_EQ(t->SkipToToken(u",;"), "");  // on a set character: no move
  t->NextToken();
  EXPECT_EQ(t->SkipToTokenEx(u",;", false), "b");
  t->NextToken();
  EXPECT_EQ(t->SkipToTokenEx(u",;", true), " c");
  EXPECT_TRUE(t->EOL());
  EXPECT_EQ(t->SkipToToken(u",;"), "");

  // After skipping blanks the character at the cursor is taken even when it is in the set.
  const auto s = CreateStringTokeniser("  ;x;");
  EXPECT_EQ(s->SkipToToken(u";"), ";x");
  EXPECT_EQ(s->GetPosition(), 5);
}

TEST(StringTokeniserTest, SkipToStringAndSkipToEOL) {
  const auto t = CreateStringTokeniser("abcdef");
  // True includes the sought text in the result. Either way the cursor ends behind it, here at 5.
  EXPECT_EQ(t->SkipToString("cd", true), "abcd");
  EXPECT_EQ(t->GetPosition(), 5);
  // A missing string gives an empty result and still moves to the end, whereas a missing token
  // gives the rest.
  EXPECT_EQ(t->SkipToString("zz", false), "");
  EXPECT_TRUE(t->EOL());

  const auto u = CreateStringTokeniser("key => value");
  EXPECT_EQ(u->SkipToString("=>", false), "key ");
  EXPECT_EQ(u->SkipToEOL(), "value");
  EXPECT_TRUE(u->EOL());
  EXPECT_EQ(u->SkipToEOL(), "");
}

TEST(StringTokeniserTest, PositionsCountUtf16Units) {
  const auto t = CreateStringTokeniser("é😀=€");
  EXPECT_EQ(t->SkipToToken(u'='), "é😀");
  // "é" is 1 and the emoji 2 and 3, which puts "=" at 4.
  EXPECT_EQ(t->GetPosition(), 4);
  EXPECT_EQ(t->PeekNextToken(), u'€');
  EXPECT_EQ(t->NextToken(), u'€');
  EXPECT_EQ(t->PeekNextToken(), u'\0');
  EXPECT_EQ(t->GetTheString(), "é😀=€");
  t->SetTheString("n€w");
  EXPECT_EQ(t->GetPosition(), 1);
  EXPECT_EQ(t->SkipToString("€", false), "n");
  EXPECT_EQ(t->RemainingString(), "w");
}

}  // namespace
}  // namespace quillon
