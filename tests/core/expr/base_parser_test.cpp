#include "core/expr/base_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expr/toy_language.h"

namespace quillon {
namespace {

using toy::Error;
using toy::Kind;
using toy::Node;

std::vector<std::string> Messages(const TParseResult<Node, Error>& result) {
  std::vector<std::string> out;
  for (const auto& error : result.GetErrors()) out.push_back(error.GetErrorDescription());
  return out;
}

TEST(BaseParser, BuildsTheTreeAndTheRangeRead) {
  toy::Parser parser;
  const auto result = parser.Parse("(a) (bc)");
  EXPECT_FALSE(result.GetHasErrors());
  EXPECT_EQ(result.GetRange().ToString(), "(1,9)");
  const auto& root = result.GetAST();
  ASSERT_EQ(root->GetChildNodeCount(), 2);
  const auto second = root->GetChildNodes().Item(1);
  EXPECT_EQ(second->GetTextRange().ToString(), "(5,9)");
  EXPECT_EQ(std::static_pointer_cast<toy::NodeBase>(second->FindNode(Node::Word))->Name(), "bc");
}

// Each message ends with the context: the text before the previous token, the previous token,
// the marker, the current token and the text after it.
TEST(BaseParser, ErrorMessagesCarryTheirContext) {
  struct Case {
    std::string text;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      // No previous token: nothing before the marker.
      {"x", {"[Expression Error]: Expected ( but got \"x\". [\xE2\x80\xB8x]"}},
      // At the end the current token is empty.
      {"(ab", {"[Expression Error]: Expected ) but got \"EOF\". [(ab\xE2\x80\xB8]"}},
      // A second error at a token that has not moved is dropped.
      {"()", {"[Expression Error]: Expected a word but got \")\". [(\xE2\x80\xB8)]"}},
      // A later token records again.
      {"x\ny",
       {"[Expression Error]: Expected ( but got \"x\". [\xE2\x80\xB8x\ny]",
        "[Expression Error]: Expected ( but got \"y\". [x\n\xE2\x80\xB8y]"}},
  };
  for (const Case& c : cases) {
    toy::Parser parser;
    EXPECT_EQ(Messages(parser.Parse(c.text)), c.messages) << c.text;
  }
}

TEST(BaseParser, ErrorsKeepTheirPlace) {
  toy::Parser parser;
  const auto result = parser.Parse("(a)\n  (b c)");
  ASSERT_EQ(result.GetErrors().GetCount(), 3);  // "c" and ")" lack their opening too
  const auto* error = result.GetErrors().GetItem(0);
  EXPECT_EQ(error->GetErrorType(), Error::ExpectedClose);
  EXPECT_EQ(error->GetTextPositionRange().StartPosition().Line(), 2);
  EXPECT_EQ(error->GetTextPositionRange().StartPosition().Character(), 5);
  EXPECT_EQ(error->GetTextPositionRange().EndPosition().Offset(), 10);
  EXPECT_EQ(result.GetErrors().GetItem(3), nullptr);
}

// Reports "expected )" at the token after "q".
std::string ErrorAfterQ(const std::string& text) {
  toy::Parser parser;
  parser.script = [](toy::Parser& p) {
    while (p.PrevToken().Text() != "q") p.AdvanceToNext();
    p.ReportError(Error::ExpectedClose);
  };
  const auto result = parser.Parse(text);
  return result.GetErrors().GetItem(0)->GetErrorDescription();
}

TEST(BaseParser, ContextHoldsAboutFiftyCharactersWithoutSplittingOne) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  std::string text;
  for (int i = 0; i < 30; ++i) text += emoji;  // 60 units before the error
  text += " (q x";
  for (int i = 0; i < 30; ++i) text += "\xC3\xA9";
  // prev "q", cur " ": 24 units each side; before " (q" that leaves room for 11 emoji.
  std::string before;
  for (int i = 0; i < 11; ++i) before += emoji;
  std::string after = "x";
  for (int i = 0; i < 23; ++i) after += "\xC3\xA9";
  EXPECT_EQ(ErrorAfterQ(text), "[Expression Error]: Expected ) but got \" \". [" + before + " (q\xE2\x80\xB8 " + after + "]");

  // An odd number of units left before an emoji: it is left out rather than cut.
  std::string odd;
  for (int i = 0; i < 30; ++i) odd += emoji;
  odd += "a (q x";
  std::string oddBefore;
  for (int i = 0; i < 10; ++i) oddBefore += emoji;  // 3 units of "a (", 20 of emoji, 1 unused
  EXPECT_EQ(ErrorAfterQ(odd), "[Expression Error]: Expected ) but got \" \". [" + oddBefore + "a (q\xE2\x80\xB8 x]");
}

// Reports "expected )" at the second token, the first being the previous one.
std::string ErrorAtSecondToken(const std::string& text) {
  toy::Parser parser;
  parser.script = [](toy::Parser& p) {
    p.AdvanceToNext();
    p.AdvanceToNext();
    p.ReportError(Error::ExpectedClose);
  };
  return parser.Parse(text).GetErrors().GetItem(0)->GetErrorDescription();
}

// The tokens beside the marker show whole, however much of the fifty characters they take; only
// a token past 4,096 units keeps just its end nearest the marker.
TEST(BaseParser, ContextShowsWholeTokensUpToTheirBound) {
  const std::string marker = "\xE2\x80\xB8";
  const std::string prefix = "[Expression Error]: Expected ) but got \" \". [";
  struct Case {
    std::string word;   // the previous token
    std::string shown;  // what of it the context holds
    std::string after;  // what follows the current token (a blank) in the context
  };
  const std::string eAcute = "\xC3\xA9";
  std::string longWord(60, 'w');
  std::string wideWord;
  for (int i = 0; i < 100; ++i) wideWord += eAcute;
  std::string bound(4096, 'b');
  const Case cases[] = {
      {std::string(44, 'x'), std::string(44, 'x'), "ta"},  // with the blank 45 units: 2 after
      {longWord, longWord, ""},
      {wideWord, wideWord, ""},
      {bound, bound, ""},
      {"head" + bound, bound, ""},
      {std::string(10000, 'a') + "z" + bound.substr(1), "z" + bound.substr(1), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorAtSecondToken(c.word + " tail"), prefix + c.shown + marker + " " + c.after + "]")
        << c.word.size();
  }
}

TEST(BaseParser, ErrorAtTheEndIsNotDroppedByOneAtTheSamePlace) {
  toy::Parser parser;
  parser.script = [](toy::Parser& p) {
    p.AdvanceToNext();
    p.ReportError(Error::ExpectedWord);
    p.ReportError(Error::ExpectedWord, " again");  // same token: dropped
    p.AdvanceToNext();
    p.AdvanceToNext();  // the end: an empty token
    p.ReportError(Error::ExpectedWord);
    p.ReportError(Error::ExpectedWord, " again");  // empty token: kept
  };
  const auto messages = Messages(parser.Parse("a "));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2], "[Expression Error]: Expected a word but got \"EOF\". again [a \xE2\x80\xB8]");
}

TEST(BaseParser, TokenStreamSaveAndRestore) {
  toy::Parser parser;
  parser.script = [](toy::Parser& p) {
    EXPECT_EQ(p.GetPrevTokenKind(), Kind::Eof);  // no previous token yet
    p.AdvanceToNext();
    EXPECT_EQ(p.LookAheadToken().TokenKind(), Kind::Blank);
    EXPECT_FALSE(p.AdvanceToNextIf(Kind::Open));
    EXPECT_TRUE(p.AdvanceToNextIf(Kind::Word));
    EXPECT_EQ(p.PrevToken().Text(), "a");
    EXPECT_EQ(p.GetPrevTokenKind(), Kind::Word);
    EXPECT_TRUE(p.AdvanceToNextIf([](Kind k) { return k == Kind::Word; }));
    EXPECT_EQ(p.CurrentToken().Text(), "b");

    p.Push();
    p.AdvanceToNext();
    p.Push();
    p.AdvanceToNext();
    EXPECT_EQ(p.CurrentToken().Text(), "c");
    p.Drop();  // forgets the later save; stays on "c"
    EXPECT_EQ(p.CurrentToken().Text(), "c");
    p.Pop();  // back to "b", as saved first
    EXPECT_EQ(p.CurrentToken().Text(), "b");
    EXPECT_EQ(p.AdvanceToNext().Text(), " ");
  };
  parser.Parse("a b c");
}

TEST(BaseParser, ParsesFromAGivenPlaceOfAReader) {
  TTextReader reader("junk\r(a) (b");
  toy::Parser parser;
  const auto result = parser.Parse(reader, 6, 2);
  EXPECT_EQ(result.GetAST()->GetChildNodeCount(), 2);
  ASSERT_EQ(result.GetErrors().GetCount(), 1);
  EXPECT_EQ(result.GetErrors().GetItem(0)->GetTextPositionRange().StartPosition().Line(), 2);
  EXPECT_EQ(result.GetRange().ToString(), "(6,12)");
}

TEST(BaseParser, ParserObjectServesManyTexts) {
  toy::Parser parser;
  EXPECT_TRUE(parser.Parse("(x").GetHasErrors());
  const auto second = parser.Parse("y");
  // The first parse's tokens are gone: nothing of "(x" shows in the context.
  EXPECT_EQ(Messages(second), std::vector<std::string>{"[Expression Error]: Expected ( but got \"y\". [\xE2\x80\xB8y]"});
}

}  // namespace
}  // namespace quillon
