#include "core/messaging/message_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace quillon {
namespace {

// Fills a block with a pattern of its own address, so a block handed out twice while in use
// shows up as a broken pattern.
void Stamp(void* block, std::size_t size) {
  const auto tag = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(block) >> 4);
  std::memset(block, tag, size);
}

bool StampIntact(const void* block, std::size_t size) {
  const auto tag = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(block) >> 4);
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != tag) return false;
  }
  return true;
}

TEST(MessagePool, BlocksOfEverySizeAreWholeAlignedAndDistinct) {
  // Around the edges of the size classes and of the pooled range.
  const std::size_t sizes[] = {1, 63, 64, 65, 200, 1023, TMessagePool::kMaxPooledSize,
                               TMessagePool::kMaxPooledSize + 1, 5000};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    std::vector<void*> live;
    std::set<void*> seen;
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < 100; ++i) {
        void* block = TMessagePool::Allocate(size);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % TMessagePool::kAlignment, 0u);
        ASSERT_TRUE(seen.insert(block).second) << "a block in use was handed out again";
        Stamp(block, size);
        live.push_back(block);
      }
      for (void* block : live) {
        EXPECT_TRUE(StampIntact(block, size));
        TMessagePool::Release(block, size);
        seen.erase(block);
      }
      live.clear();
    }
  }
}

// The bus's pattern: one thread makes messages, others let them go; enough blocks to pass
// through the shared store and beyond what it keeps, and threads that end with full caches.
TEST(MessagePool, BlocksMadeOnOneThreadAndReleasedOnOthersStayIntact) {
  constexpr std::size_t kSize = 320;
  constexpr int kRounds = 4;
  constexpr int kBlocks = 6000;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<void*> made;
    std::thread producer([&] {
      std::set<void*> unique;
      for (int i = 0; i < kBlocks; ++i) {
        void* block = TMessagePool::Allocate(kSize);
        Stamp(block, kSize);
        made.push_back(block);
        unique.insert(block);
      }
      EXPECT_EQ(unique.size(), made.size());
    });
    producer.join();
    std::vector<std::thread> releasers;
    for (int t = 0; t < 2; ++t) {
      releasers.emplace_back([&, t] {
        for (std::size_t i = static_cast<std::size_t>(t); i < made.size(); i += 2) {
          EXPECT_TRUE(StampIntact(made[i], kSize));
          TMessagePool::Release(made[i], kSize);
        }
      });
    }
    for (auto& thread : releasers) thread.join();
  }
}

}  // namespace
}  // namespace quillon
