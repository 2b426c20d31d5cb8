// The result of replacements kept as the source and its replaced spans: the pieces read as the
// whole text would, a fixed replacement is kept once, and replacements packed tighter than the
// list of spans can afford turn into one built text that reads the same.
#include "plugins/file/text/text_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

std::vector<std::string> Pieces(const TTextEdits& edits) {
  std::vector<std::string> pieces;
  edits.ForEachPiece([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
  return pieces;
}

TEST(TextEditsTest, PiecesAreTheRunsAndTheReplacementsInOrder) {
  const std::string source = "one cat, two cats";
  TTextEdits edits(source);
  edits.Replace(4, 7, "dog");
  edits.Replace(13, 16, "");
  EXPECT_EQ(Pieces(edits), (std::vector<std::string>{"one ", "dog", ", two ", "", "s"}));
  EXPECT_EQ(edits.Text(), "one dog, two s");
}

TEST(TextEditsTest, WithoutEditsTheSourceIsTheResult) {
  const std::string source = "as it was";
  TTextEdits edits(source);
  EXPECT_EQ(Pieces(edits), std::vector<std::string>{source});
  edits.Reset("");
  EXPECT_EQ(edits.Text(), "");
}

TEST(TextEditsTest, SpansAtBothEndsAndSideBySide) {
  const std::string source = "abc";
  TTextEdits edits(source);
  edits.Replace(0, 1, "A");
  edits.Replace(1, 1, "+");
  edits.Replace(1, 3, "BC");
  EXPECT_EQ(edits.Text(), "A+BC");
}

// Gaps and spans of every size the list's numbers take, one replacement kept for all of them.
TEST(TextEditsTest, FarApartSpansOfAnySizeReadTheSame) {
  const std::string source(3000000, '.');
  TTextEdits edits(source);
  std::string expected;
  std::size_t position = 0;
  for (const auto& [start, end] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 0}, {127, 128}, {128, 20000}, {200000, 200001}, {2500000, 2999999}, {3000000, 3000000}}) {
    edits.Replace(start, end, "X");
    expected += source.substr(position, start - position) + "X";
    position = end;
  }
  EXPECT_EQ(edits.Text(), expected);
}

// A megabyte of source with a replacement at every other byte: the spans would take eight times
// the source, so the result is built, and reads as the plain replacement does.
TEST(TextEditsTest, TightlyPackedReplacementsReadTheSameOnceBuilt) {
  std::string source;
  for (int i = 0; i < (1 << 20); ++i) source += char('a' + i % 26);
  TTextEdits edits(source);
  std::string expected;
  for (std::size_t at = 0; at < source.size(); at += 2) {
    const std::string text = at % 3 == 0 ? "<" + std::to_string(at) + ">" : "-";
    edits.Replace(at, at + 1, text);
    expected += text;
    if (at + 1 < source.size()) expected += source[at + 1];
  }
  EXPECT_EQ(edits.Text(), expected);
  const std::vector<std::string> pieces = Pieces(edits);
  EXPECT_LE(pieces.size(), 2u);
}

}  // namespace
}  // namespace quillon
