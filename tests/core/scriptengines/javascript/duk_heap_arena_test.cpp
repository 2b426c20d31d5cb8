/*
 * Puts a TDukHeapArena through resizing, reuse, a memory limit and a release, and judges it by the
 * bytes its blocks hold and by what Held reports. Fill writes a pattern grown from a seed and
 * Holds reads it back, so a block that lost bytes in a move or was overwritten by a neighbour
 * shows as a mismatch. The limit is an argument of the allocating calls, not a setting of the
 * arena. The tests make their own arena and free their blocks before it goes out of scope.
 */
#include "core/scriptengines/javascript/duk_heap_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::javascript {
namespace {

// 1 GiB, far above what these tests take, so a null result with it can't come from the limit.
constexpr std::size_t kNoLimit = std::size_t{1} << 30;
constexpr std::size_t kLarge = TDukHeapArena::kMaxSmallBlock + 1;

void Fill(void* block, std::size_t size, char seed) {
  // The step of 7 is odd, so the pattern repeats only after 256 bytes and shifted contents don't
  // match. From 'a' (97) it runs 97, 104, 111 and wraps in the cast.
  for (std::size_t i = 0; i < size; ++i) static_cast<char*>(block)[i] = static_cast<char>(seed + i * 7);
}

bool Holds(const void* block, std::size_t size, char seed) {
  for (std::size_t i = 0; i < size; ++i) {
    if (static_cast<const char*>(block)[i] != static_cast<char>(seed + i * 7)) return false;
  }
  return true;
}

struct ResizeCase {
  const char* name;
  std::size_t from;
  std::size_t to;
};

class DukHeapArenaResize : public ::testing::TestWithParam<ResizeCase> {};

// Each move between the arena's two kinds of block, and within one size, keeps the contents
// up to the smaller size and the block aligned for any type.
TEST_P(DukHeapArenaResize, KeepsTheContents) {
  const ResizeCase& c = GetParam();
  TDukHeapArena arena;
  // A block of the same size taken just before, to catch writes that stray out of the resized one.
  void* neighbour = arena.Allocate(c.from, kNoLimit);
  Fill(neighbour, c.from, 'n');
  void* block = arena.Allocate(c.from, kNoLimit);
  ASSERT_NE(block, nullptr);
  Fill(block, c.from, 'a');
  // After a successful move the old pointer is dead, so from here on only resized is used and
  // freed.
  void* resized = arena.Reallocate(block, c.to, kNoLimit);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(resized) % alignof(std::max_align_t), 0u);
  // Growing 100 to 3000 compares the first 100 bytes, shrinking 700 to 24 the first 24.
  EXPECT_TRUE(Holds(resized, std::min(c.from, c.to), 'a'));
  // Writing the full new size would run over if the arena had handed out less than was asked.
  Fill(resized, c.to, 'b');
  EXPECT_TRUE(Holds(neighbour, c.from, 'n'));
  arena.Free(resized);
  arena.Free(neighbour);
}

INSTANTIATE_TEST_SUITE_P(Cases, DukHeapArenaResize,
                         ::testing::Values(ResizeCase{"GrowsWithinItsSize", 1, 16},
                                           ResizeCase{"GrowsToTheNextSize", 16, 17},
                                           ResizeCase{"ShrinksToASmallerSize", 700, 24},
                                           ResizeCase{"GrowsFromSmallToLarge", 100, 3000},
                                           ResizeCase{"ShrinksFromLargeToSmall", 3000, 100},
                                           ResizeCase{"GrowsLarge", 2000, 70000},
                                           ResizeCase{"ShrinksLarge", 70000, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DukHeapArena, AFreedBlockServesTheNextOfItsSize) {
  TDukHeapArena arena;
  std::vector<void*> live;
  for (int i = 0; i < 100; ++i) live.push_back(arena.Allocate(40, kNoLimit));
  const std::size_t held = arena.Held();
  // A heap that keeps making and dropping objects stays within what it first took.
  for (int round = 0; round < 10000; ++round) {
    // Frees and retakes 34 of the 100 blocks in a round.
    for (std::size_t i = 0; i < live.size(); i += 3) {
      arena.Free(live[i]);
      // The sizes run from 33 to 47 around the original 40. Held can stay the same only if blocks
      // freed at one of these sizes serve the others.
      live[i] = arena.Allocate(33 + round % 15, kNoLimit);
      ASSERT_NE(live[i], nullptr);
    }
  }
  EXPECT_EQ(arena.Held(), held);
  for (void* block : live) arena.Free(block);
}

TEST(DukHeapArena, RefusesWhatWouldPassTheLimitAndLeavesTheBlockAsItWas) {
  TDukHeapArena arena;
  const std::size_t limit = 2 * TDukHeapArena::kChunkSize;
  void* small = arena.Allocate(64, limit);
  ASSERT_NE(small, nullptr);
  Fill(small, 64, 's');
  // One chunk less 1024 bytes. With a chunk already held for small, at most 1024 bytes remain
  // below the limit, so the 2048 asked next can't fit.
  void* large = arena.Allocate(limit - TDukHeapArena::kChunkSize - 1024, limit);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(arena.Allocate(2048, limit), nullptr);
  // A refused move returns null and leaves the old block with its owner, which is why small is
  // still read and freed below.
  EXPECT_EQ(arena.Reallocate(small, 4096, limit), nullptr);
  EXPECT_TRUE(Holds(small, 64, 's'));
  EXPECT_EQ(arena.Reallocate(large, limit, limit), nullptr);
  EXPECT_EQ(arena.Allocate(limit + 1, limit), nullptr);
  // What is given back may be taken again.
  arena.Free(large);
  // Even 2048 bytes were refused while large was held, so this succeeds only because Free gave its
  // bytes back to the limit.
  void* again = arena.Allocate(4096, limit);
  EXPECT_NE(again, nullptr);
  arena.Free(again);
  arena.Free(small);
}

TEST(DukHeapArena, ReleaseGivesEveryChunkBack) {
  TDukHeapArena arena;
  std::vector<void*> blocks;
  for (int i = 0; i < 5000; ++i) blocks.push_back(arena.Allocate(1 + i % TDukHeapArena::kMaxSmallBlock, kNoLimit));
  EXPECT_GT(arena.Held(), 2 * TDukHeapArena::kChunkSize);
  for (void* block : blocks) arena.Free(block);
  arena.Release();
  EXPECT_EQ(arena.Held(), 0u);
  // The arena serves a new heap after its release.
  void* block = arena.Allocate(10, kNoLimit);
  ASSERT_NE(block, nullptr);
  Fill(block, 10, 'r');
  EXPECT_TRUE(Holds(block, 10, 'r'));
  arena.Free(block);
}

}  // namespace
}  // namespace quillon::javascript
