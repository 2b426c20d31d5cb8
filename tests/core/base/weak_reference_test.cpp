/*
 * Tests weak references that watch a target without counting as owners: they answer the target
 * while it lives and read empty once its destruction starts. The single-threaded tests cover
 * copies, empty and refused targets, and use through the interface. The stress test races owner
 * threads, which publish references in locked slots, against reader threads that copy them out and
 * sometimes keep the last strong reference. The probes report through shared counters and a value
 * cleared on destruction, which the readers and the final checks look at.
 */
#include "core/base/weak_reference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace quillon {
namespace {

class IWeakProbe : public virtual IInterface {
 public:
  [[maybe_unused]] static constexpr std::string_view IID = "{1F3D2B6A-5C4E-4D7F-8A9B-0C1D2E3F4A5B}";
  virtual int Value() const = 0;
};

// Set on the threads that only read, to tell who dropped a target's last reference.
thread_local bool tIsReader = false;

// Both counters belong to the caller and must outlive the probe; either may be null, which turns
// that count off.
class TWeakProbe : public TWeakReferencedObject, public IWeakProbe {
 public:
  explicit TWeakProbe(std::atomic<int>* alive = nullptr, std::atomic<int>* diedOnReader = nullptr)
      : alive_(alive), diedOnReader_(diedOnReader) {
    if (alive_ != nullptr) ++*alive_;
  }
  ~TWeakProbe() override {
    // Clearing the value lets a reader tell a dying target from an intact one, which reads kMagic.
    magic_ = 0;
    if (alive_ != nullptr) --*alive_;
    if (diedOnReader_ != nullptr && tIsReader) ++*diedOnReader_;
  }
  int Value() const override { return magic_; }

  static constexpr int kMagic = 0x5EED;

 private:
  std::atomic<int>* alive_;
  std::atomic<int>* diedOnReader_;
  int magic_ = kMagic;
};

// Implements the interface without the weak-reference base.
class TPlainProbe : public IWeakProbe {
 public:
  int Value() const override { return 1; }
};

TEST(WeakReference, FollowsTheTargetUntilItDies) {
  auto object = std::make_shared<TWeakProbe>();
  TWeakReference<IWeakProbe> weak(object);
  TWeakReference<IWeakProbe> copy = weak;
  EXPECT_TRUE(weak.IsAlive());
  ASSERT_NE(weak.Data(), nullptr);
  EXPECT_EQ(weak.Data()->Value(), TWeakProbe::kMagic);
  EXPECT_EQ(object->GetRefCount(), 1);  // holds no count

  object.reset();
  for (const TWeakReference<IWeakProbe>* ref : {&weak, &copy}) {
    EXPECT_FALSE(ref->IsAlive());
    EXPECT_EQ(ref->Data(), nullptr);
  }
}

// The target holds a weak reference to itself and queries it in its own destructor. Both flags
// start true, so the test passes only if the destructor ran and found the link empty.
TEST(WeakReference, IsEmptyInsideTheTargetsDestructor) {
  struct TWatched : TWeakProbe {
    TWatched(bool* alive, bool* data) : alive(alive), data(data) {}
    ~TWatched() override {
      *alive = link.IsAlive();
      *data = link.Data() != nullptr;
    }
    TWeakReference<IWeakProbe> link;
    bool* alive;
    bool* data;
  };
  bool alive = true;
  bool data = true;
  auto object = std::make_shared<TWatched>(&alive, &data);
  // The link needs the owning shared_ptr, so it can be set only after construction. Being weak it
  // adds no owner, and the reset below still destroys the object.
  object->link = TWeakReference<IWeakProbe>(object);
  object.reset();
  EXPECT_FALSE(alive);
  EXPECT_FALSE(data);
}

TEST(WeakReference, DefaultReferenceWatchesNothing) {
  TWeakReference<IWeakProbe> weak;
  EXPECT_FALSE(weak.IsAlive());
  EXPECT_EQ(weak.Data(), nullptr);
  auto object = std::make_shared<TWeakProbe>();
  weak = TWeakReference<IWeakProbe>(object);
  EXPECT_TRUE(weak.IsAlive());
}

// One target is null, the other implements the interface but lacks the weak-reference base. The
// constructor must throw for both, each with its own message; FAIL() is reached only if it
// returned normally.
TEST(WeakReference, RefusesEmptyAndForeignTargets) {
  try {
    TWeakReference<IWeakProbe> weak{std::shared_ptr<IWeakProbe>()};
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "[IWeakProbe] passed to TWeakReference was nil");
  }
  try {
    TWeakReference<IWeakProbe> weak{std::shared_ptr<IWeakProbe>(std::make_shared<TPlainProbe>())};
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TWeakReference can only be used with objects derived from TWeakReferencedObject");
  }
}

TEST(WeakReference, UsableThroughItsInterface) {
  auto object = std::make_shared<TWeakProbe>();
  std::shared_ptr<IWeakReference<IWeakProbe>> weak = std::make_shared<TWeakReference<IWeakProbe>>(object);
  // The strong pointer returned by Data() is a temporary that ends with this statement, so the
  // reset below drops the last owner.
  EXPECT_EQ(weak->Data(), object);
  object.reset();
  EXPECT_FALSE(weak->IsAlive());
}

// Several threads create targets, publish weak references to them and drop them, while
// others copy, query and drop the references, sometimes holding the last strong reference
// themselves. Every answered target must be intact, and every reference must read empty
// once its target has gone. Meant to run under ThreadSanitizer as well.
TEST(WeakReferenceStress, EmptiesFromAnyThread) {
  constexpr int kSlots = 64;
  constexpr int kOwners = 3;
  constexpr int kReaders = 4;
  constexpr int kRounds = 3000;

  std::atomic<int> alive{0};
  std::atomic<int> diedOnReader{0};
  std::atomic<int> answered{0};
  std::mutex slotsLock;
  // The slots start out watching nothing, so a reader may copy one before an owner has filled it.
  std::vector<TWeakReference<IWeakProbe>> slots(kSlots);
  std::atomic<bool> corrupted{false};
  std::atomic<int> ownersDone{0};
  std::latch start(kOwners + kReaders);  // no side finishes before the other has begun

  auto owner = [&](unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::shared_ptr<TWeakProbe>> held;
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      auto object = std::make_shared<TWeakProbe>(&alive, &diedOnReader);
      {
        // The lock protects the slot objects only, as assigning one while a reader copies it would
        // be a data race. Targets are dropped and queried outside it, which keeps that race in the
        // test.
        std::lock_guard guard(slotsLock);
        slots[random() % kSlots] = TWeakReference<IWeakProbe>(object);
      }
      held.push_back(std::move(object));
      // Drop the owner's strong references in bursts, in random order.
      while (held.size() > 8 || (!held.empty() && random() % 3 == 0)) {
        // Moving the random pick to the back lets pop_back drop it without shifting the others.
        std::swap(held[random() % held.size()], held.back());
        held.pop_back();
      }
    }
    // Up to 8 probes are still in held here; they are released when the lambda returns, after this
    // count has gone up.
    ++ownersDone;
  };

  auto reader = [&](unsigned seed) {
    tIsReader = true;
    start.arrive_and_wait();
    std::mt19937 random(seed);
    std::vector<std::shared_ptr<IWeakProbe>> borrowed;
    std::vector<TWeakReference<IWeakProbe>> copies;
    while (ownersDone.load() < kOwners) {
      TWeakReference<IWeakProbe> copy;
      {
        std::lock_guard guard(slotsLock);
        copy = slots[random() % kSlots];
      }
      if (copy.IsAlive()) {
        // The target may die between IsAlive() and Data(), so a null answer here is a normal
        // outcome and not counted as corruption.
        if (auto target = copy.Data()) {
          if (target->Value() != TWeakProbe::kMagic) corrupted = true;
          ++answered;
          if (random() % 4 == 0) borrowed.push_back(std::move(target));  // may be the last owner
        }
      } else if (copy.Data() != nullptr) {
        corrupted = true;  // a dead target never comes back
      }
      copies.push_back(copy);
      // The caps of 16 copies and 4 borrowed targets make readers drop random entries during the
      // run, while owners are still at work.
      if (copies.size() > 16) copies.erase(copies.begin() + random() % copies.size());
      if (borrowed.size() > 4) borrowed.erase(borrowed.begin() + random() % borrowed.size());
    }
    // A target whose last owner is this list dies here, on the reader thread, and adds to
    // diedOnReader.
    borrowed.clear();
  };

  std::vector<std::thread> threads;
  // Owners get seeds 100 to 102 and readers 200 to 203, so each thread draws its own repeatable
  // sequence, though the interleaving still varies.
  for (int i = 0; i < kOwners; ++i) threads.emplace_back(owner, 100 + i);
  for (int i = 0; i < kReaders; ++i) threads.emplace_back(reader, 200 + i);
  for (auto& thread : threads) thread.join();

  EXPECT_FALSE(corrupted.load());
  // The held and borrowed lists ended with their threads, so all 9000 probes (3 owners times 3000
  // rounds) must be gone.
  EXPECT_EQ(alive.load(), 0);
  // Both halves of the race really happened.
  EXPECT_GT(answered.load(), 0);
  EXPECT_GT(diedOnReader.load(), 0);
  for (const auto& slot : slots) {
    EXPECT_FALSE(slot.IsAlive());
    EXPECT_EQ(slot.Data(), nullptr);
  }
}

}  // namespace
}  // namespace quillon
