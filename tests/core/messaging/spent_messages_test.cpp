/*
 * Checks how TSpentMessages takes over message segments that have been read through and lets go of
 * their messages bit by bit. The records in a segment share one token, so its use_count tells how
 * many messages are still alive, and 1 means that only the test's own reference is left. Segments
 * go in through HandBack, are drained by ReleaseSome or Release, and come out of TakeEmpty to be
 * filled again. A segment got from TakeEmpty belongs to the caller, who deletes it or hands it
 * back.
 */
#include "core/messaging/spent_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace quillon {
namespace {

struct TSpentTokenRecord : TMessageHead {
  std::shared_ptr<int> token;
};

constexpr std::size_t kSegmentSlots = TMessageSegment::kSlots;

// A segment read through, every slot holding a message that holds token.
TMessageSegment* SpentSegment(const std::shared_ptr<int>& token) {
  auto* segment = new TMessageSegment;
  for (std::size_t i = 0; i < kSegmentSlots; ++i) {
    TSpentTokenRecord record;
    // The local record gives its reference back at the end of each round, which leaves one
    // reference per filled slot.
    record.token = token;
    segment->Fill(i, std::make_shared<TQLMessageWrapper<TSpentTokenRecord>>(record));
  }
  return segment;
}

TEST(SpentMessages, APosterLetsGoOfOneWithEachPostAndReleaseOfTheRest) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  TMessageSegment* segment = SpentSegment(token);
  spent.HandBack(segment, segment);
  EXPECT_FALSE(spent.Empty());
  spent.ReleaseSome();
  // One reference for the test's own token and one for each slot, less those that a single post
  // released.
  EXPECT_EQ(token.use_count(), static_cast<long>(1 + kSegmentSlots - TSpentMessages::kReleasedPerPost));
  EXPECT_FALSE(spent.Empty());  // the rest of the segment still waits
  spent.Release();
  EXPECT_TRUE(spent.Empty());
  EXPECT_EQ(token.use_count(), 1);
  spent.Release();  // nothing left: no effect
  spent.ReleaseSome();
  EXPECT_EQ(token.use_count(), 1);
  // The emptied segment is filled again, from its first slot.
  TMessageSegment* reused = spent.TakeEmpty();
  EXPECT_EQ(reused, segment);
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->liveFrom, 0u);
  EXPECT_EQ(reused->next.load(), nullptr);
  EXPECT_EQ(spent.TakeEmpty(), nullptr);
  delete reused;
}

TEST(SpentMessages, PostsThatKeepPostingLetGoOfEverySegmentAndKeepOnlyAFewEmpty) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  // Segments handed back at once, as a chain and one by one (posters skipped their turns),
  // then as many posts as they hold messages: the posts catch up.
  constexpr std::size_t kSegments = TSpentMessages::kKeptEmpty + 3;
  TMessageSegment* first = SpentSegment(token);
  TMessageSegment* second = SpentSegment(token);
  // HandBack takes a chain by its two ends, so the link has to be stored before the call.
  first->next.store(second);
  spent.HandBack(first, second);
  for (std::size_t i = 2; i < kSegments; ++i) {
    TMessageSegment* segment = SpentSegment(token);
    segment->ReleaseUpTo(i);  // the consumer let go of a few itself
    spent.HandBack(segment, segment);
  }
  // One call for each kReleasedPerPost slots, counted as if all the segments were still full.
  const std::size_t posts = kSegments * kSegmentSlots / TSpentMessages::kReleasedPerPost;
  for (std::size_t i = 0; i < posts; ++i) spent.ReleaseSome();
  EXPECT_TRUE(spent.Empty());
  EXPECT_EQ(token.use_count(), 1);
  std::vector<TMessageSegment*> kept;
  while (TMessageSegment* segment = spent.TakeEmpty()) kept.push_back(segment);
  // Three segments more than may be kept were emptied, and none of those three may come out here.
  EXPECT_EQ(kept.size(), TSpentMessages::kKeptEmpty);
  for (TMessageSegment* segment : kept) delete segment;
}

TEST(SpentMessages, TheDestructorLetsGoOfEverythingHandedBackOrHalfReleased) {
  auto token = std::make_shared<int>(1);
  {
    // The scope ends with one segment partly released, one untouched and one empty, so the
    // destructor meets all three states.
    TSpentMessages spent;
    TMessageSegment* segment = SpentSegment(token);
    spent.HandBack(segment, segment);
    spent.ReleaseSome();
    segment = SpentSegment(token);
    spent.HandBack(segment, segment);
    spent.KeepEmpty(new TMessageSegment);
    EXPECT_GT(token.use_count(), 1);
  }
  EXPECT_EQ(token.use_count(), 1);
}

TEST(SpentMessages, OneConsumerHandsBackWhilePostersAndOtherThreadsRelease) {
  TSpentMessages spent;
  auto token = std::make_shared<int>(1);
  constexpr int kSegments = 2000;
  std::atomic<bool> done{false};
  std::vector<std::thread> releasers;
  for (int i = 0; i < 3; ++i) {
    // i is captured by value: by reference, the threads would read the loop variable while it
    // changes.
    releasers.emplace_back([&, i] {
      while (!done.load()) {
        if (i == 0) {
          spent.Release();
        } else {
          spent.ReleaseSome();
        }
      }
    });
  }
  for (int i = 0; i < kSegments; ++i) {
    // Null as long as no releaser has emptied a segment; a new one is made then.
    TMessageSegment* segment = spent.TakeEmpty();
    if (segment) {
      for (std::size_t slot = 0; slot < kSegmentSlots; ++slot) {
        TSpentTokenRecord record;
        record.token = token;
        segment->Fill(slot, std::make_shared<TQLMessageWrapper<TSpentTokenRecord>>(record));
      }
    } else {
      segment = SpentSegment(token);
    }
    spent.HandBack(segment, segment);
  }
  done.store(true);
  for (auto& thread : releasers) thread.join();
  // The releasers stop when done is set, whatever still waits, so the rest is released here, after
  // the joins.
  spent.Release();
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace quillon
