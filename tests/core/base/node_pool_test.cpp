#include "core/base/node_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace quillon {
namespace {

TEST(NodePoolTest, GivesDistinctAlignedBlocksAndTakesFreedOnesBackBySize) {
  TNodePool pool;
  std::set<void*> seen;
  // Past one slab, in two size classes at once.
  for (int i = 0; i < 300; ++i) {
    for (std::size_t size : {std::size_t(8), std::size_t(64), TNodePool::kLargestBlock}) {
      void* block = pool.Allocate(size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % TNodePool::kGrain, 0u);
      EXPECT_TRUE(seen.insert(block).second) << "a block handed out twice";
      std::memset(block, 0xAB, size);
    }
  }
  void* small = pool.Allocate(24);
  void* large = pool.Allocate(120);
  pool.Free(small, 24);
  pool.Free(large, 120);
  // A freed block serves the next request of its size class (sizes rounded up to the grain)
  // and no other.
  EXPECT_NE(pool.Allocate(100), large);
  EXPECT_EQ(pool.Allocate(113), large);
  EXPECT_EQ(pool.Allocate(32), small);
}

// A table over a pool holds what it is given through growth, erasures and reuse of freed nodes;
// two tables over two pools never share a node.
TEST(NodePoolTest, AnUnorderedMapOverThePoolKeepsItsEntries) {
  using TEntry = std::pair<const std::string, std::shared_ptr<int>>;
  using TMap = std::unordered_map<std::string, std::shared_ptr<int>, std::hash<std::string>,
                                  std::equal_to<std::string>, TNodePoolAllocator<TEntry>>;
  TNodePool firstPool;
  TNodePool secondPool;
  TMap first{TNodePoolAllocator<TEntry>(firstPool)};
  TMap second{TNodePoolAllocator<TEntry>(secondPool)};
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) {
    first.emplace("v" + std::to_string(i), std::make_shared<int>(i));
    second.emplace("v" + std::to_string(i), std::make_shared<int>(-i));
  }
  for (int i = 0; i < kCount; i += 2) first.erase("v" + std::to_string(i));
  for (int i = 0; i < kCount; i += 4) first.emplace("w" + std::to_string(i), std::make_shared<int>(i));
  ASSERT_EQ(first.size(), std::size_t(kCount / 2 + kCount / 4));
  ASSERT_EQ(second.size(), std::size_t(kCount));
  for (int i = 0; i < kCount; ++i) {
    const auto kept = first.find("v" + std::to_string(i));
    if (i % 2 == 0) {
      EXPECT_EQ(kept, first.end());
    } else {
      ASSERT_NE(kept, first.end());
      EXPECT_EQ(*kept->second, i);
    }
    if (i % 4 == 0) EXPECT_EQ(*first.at("w" + std::to_string(i)), i);
    EXPECT_EQ(*second.at("v" + std::to_string(i)), -i);
  }
  first.clear();
  EXPECT_EQ(second.size(), std::size_t(kCount));
  EXPECT_TRUE(first.get_allocator() == TNodePoolAllocator<TEntry>(firstPool));
  EXPECT_FALSE(first.get_allocator() == second.get_allocator());
}

}  // namespace
}  // namespace quillon
