/*
 * Checks the scan that finds simple references and escapes in a text, and the cache that keeps its
 * results. Each text of the table goes through both forms of the scan, the one that returns an
 * outline and the one that fills slots given by the caller, and the two must agree. The cache
 * tests look at sharing, at the bound on its size and at use from several threads.
 */
#include "core/expr/reference_outline.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/expr/reference_outline_cache.h"

namespace quillon {
namespace {

struct OutlineCase {
  std::string text;
  // "" when the text is not plain; else each piece as V(name) or V!(name) or E(value) at
  // start-end, separated by blanks.
  std::string pieces;
};

// Positions count bytes from 1, and the end is the one just past the piece. In "a %x% b" the
// reference covers bytes 3 to 5 and is written 3-6. In "ĉu %ĉi%" each ĉ takes two bytes, which
// gives 5-10.
std::string Describe(const std::string& text, const TReferenceOutline& outline) {
  std::string out;
  for (const auto& piece : outline.Pieces()) {
    if (!out.empty()) out += ' ';
    out += piece.Kind == TReferenceOutline::TPieceKind::Escape ? "E" : piece.Expand ? "V" : "V!";
    out += "(" + std::string(TReferenceOutline::NameIn(text, piece)) + ")@" + std::to_string(piece.Start) + "-" +
           std::to_string(piece.End);
  }
  // A text without pieces reads "plain", which leaves the empty string free to mark the texts that
  // belong to the parser.
  return out.empty() ? "plain" : out;
}

class ReferenceOutlineTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(ReferenceOutlineTest, FindsPlainNamesOrGivesTheTextToTheParser) {
  const OutlineCase& c = GetParam();
  const auto outline = TReferenceOutline::Scan(c.text);
  // No text in the table has more than two pieces, so eight slots suffice, and -1 can here only
  // mean that the text is not plain.
  std::vector<TReferenceOutline::TPiece> slots(8);
  const int count = TReferenceOutline::ScanInto(c.text, slots);
  if (c.pieces.empty()) {
    EXPECT_FALSE(outline->IsPlain()) << Describe(c.text, *outline);
    EXPECT_EQ(count, -1);
    return;
  }
  ASSERT_TRUE(outline->IsPlain());
  EXPECT_EQ(Describe(c.text, *outline), c.pieces);
  // Without an outline to keep: the same pieces, and none when they do not all fit.
  ASSERT_EQ(count, int(outline->Pieces().size()));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(slots[i].Start, outline->Pieces()[i].Start);
    EXPECT_EQ(slots[i].End, outline->Pieces()[i].End);
    EXPECT_EQ(TReferenceOutline::NameIn(c.text, slots[i]), TReferenceOutline::NameIn(c.text, outline->Pieces()[i]));
    EXPECT_EQ(slots[i].Kind, outline->Pieces()[i].Kind);
    EXPECT_EQ(slots[i].Expand, outline->Pieces()[i].Expand);
  }
  // With no pieces, count - 1 would turn into a huge size. One slot too few gives -1, the same
  // answer as for a text that is not plain.
  if (count > 0) {
    EXPECT_EQ(TReferenceOutline::ScanInto(c.text, std::span(slots.data(), std::size_t(count - 1))), -1);
  }
}

// The texts with a zero byte are given their length, because a string made from the bare literal
// would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReferenceOutlineTest,
    ::testing::Values(
        OutlineCase{"", "plain"}, OutlineCase{"no references", "plain"},
        OutlineCase{"%out%", "V(out)@1-6"}, OutlineCase{"%base%/part12.o", "V(base)@1-7"},
        OutlineCase{"a %x% b $(y) c", "V(x)@3-6 V(y)@9-13"}, OutlineCase{"%!raw%", "V!(raw)@1-7"},
        OutlineCase{"$(!raw)", "V!(raw)@1-8"}, OutlineCase{"%a!b%", "V(a!b)@1-6"},
        OutlineCase{"100%% sure", "E(%)@4-6"}, OutlineCase{"$$(x)", "E($()@1-4"},
        OutlineCase{"$$x $ $", "plain"}, OutlineCase{"$$$(x)", "V(x)@3-7"},
        OutlineCase{"$$$$(x)", "E($()@3-6"}, OutlineCase{"%%%a%", "E(%)@1-3 V(a)@3-6"},
        OutlineCase{"ĉu %ĉi%", "V(ĉi)@5-10"},
        // Everything else is the parser's: members, namespaces, calls, blanks, errors.
        OutlineCase{"50%", ""}, OutlineCase{"%a", ""}, OutlineCase{"%%a%", ""}, OutlineCase{"%a.b%", ""},
        OutlineCase{"%Obj.Name%", ""}, OutlineCase{"%a b%", ""}, OutlineCase{"% a%", ""},
        OutlineCase{"%!!a%", ""}, OutlineCase{"%!%", ""}, OutlineCase{"%%%", ""},
        OutlineCase{"%ProgramFiles(x86)%", ""}, OutlineCase{"$(a%", ""}, OutlineCase{"$(a.b)", ""},
        OutlineCase{"%a)%", ""}, OutlineCase{"%a\r\n%", ""}, OutlineCase{"$(", ""},
        OutlineCase{std::string("%a%\0", 4), ""}, OutlineCase{std::string("\0", 1), ""},
        OutlineCase{std::string("a\0b", 3), ""}, OutlineCase{std::string("%a\0b%", 6), ""},
        OutlineCase{std::string("$$\0", 3), ""}, OutlineCase{"%'a'%", ""}));

TEST(ReferenceOutlineCacheTest, KeepsEachTextOnceWithinItsBound) {
  TReferenceOutlineCache cache(3);
  const auto first = cache.Get("%a%");
  // Compares pointers: the second request must return the very outline of the first, not an equal
  // one.
  EXPECT_EQ(cache.Get("%a%"), first);
  cache.Get("%b%");
  cache.Get("%c%");
  EXPECT_EQ(cache.Count(), 3u);
  cache.Get("%d%");
  // Only the upper bound is checked. Which outline gives way, and how many do, is left open.
  EXPECT_LE(cache.Count(), 3u);
  // A long text is outlined every time, never kept.
  const std::string longText(TReferenceOutlineCache::kMaxTextLength + 1, 'x');
  EXPECT_TRUE(cache.Get(longText)->IsPlain());
  EXPECT_LE(cache.Count(), 3u);
  // An outline lives on after the cache lets go of it.
  cache.Clear();
  EXPECT_EQ(first->Pieces().size(), 1u);
}

TEST(ReferenceOutlineCacheTest, ThreadsAtOnceGetTheSameOutlines) {
  TReferenceOutlineCache cache(64);
  std::vector<std::thread> threads;
  // One counter per thread, so no two threads write to the same element. They are read only after
  // the joins.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, &wrong, t] {
      for (int i = 0; i < 2000; ++i) {
        // A hundred different texts for 64 places, so outlines keep being dropped and made again
        // while other threads ask for them.
        const std::string text = "%v" + std::to_string(i % 100) + "%/x";
        const auto outline = cache.Get(text);
        if (!outline->IsPlain() || outline->Pieces().size() != 1 ||
            TReferenceOutline::NameIn(text, outline->Pieces()[0]) != "v" + std::to_string(i % 100))
          ++wrong[std::size_t(t)];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_LE(cache.Count(), 64u);
}

}  // namespace
}  // namespace quillon
