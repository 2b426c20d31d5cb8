// Singletons under concurrent first use and concurrent release.
#include "core/ioc/ioc_registration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "core/ioc/core_ioc.h"

namespace quillon {
namespace {

class IWorker : public IInterface {
 public:
  static constexpr std::string_view IID = "{AFD93FAA-E85E-4F02-B600-10D4F2031AFE}";
  virtual int Serial() const = 0;
};

class IHelper : public IInterface {
 public:
  static constexpr std::string_view IID = "{6C47CBC9-0123-4D39-B920-F959D53AF269}";
  virtual int Value() const = 0;
};

std::atomic<int> gWorkersMade{0};

class TSlowWorker : public IWorker {
 public:
  // Slow enough that every thread finds the instance missing before the first is done.
  TSlowWorker() : serial_(++gWorkersMade) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
  int Serial() const override { return serial_; }

 private:
  int serial_;
};

class TWorker : public IWorker {
 public:
  TWorker() : serial_(++gWorkersMade) {}
  int Serial() const override { return serial_; }

 private:
  int serial_;
};

class THelper : public IHelper {
 public:
  int Value() const override { return 42; }
};

// Resolves another singleton from its constructor while other threads do the same.
class TDependentWorker : public IWorker {
 public:
  TDependentWorker() : serial_(++gWorkersMade), helper_(TCoreIoC::Resolve<IHelper>()) {}
  int Serial() const override { return serial_ + helper_->Value() - 42; }

 private:
  int serial_;
  std::shared_ptr<IHelper> helper_;
};

// Its constructor holds the container's lock until another thread has resolved a made singleton.
class TWaitingHelper : public IHelper {
 public:
  TWaitingHelper() {
    entered.set_value();
    othersDone = resolvedElsewhere.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  }
  int Value() const override { return 0; }

  static inline std::promise<void> entered;
  static inline std::shared_future<void> resolvedElsewhere;
  static inline bool othersDone = false;
};

class IoCRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    gWorkersMade = 0;
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }

  // Starts `count` threads that each resolve IWorker at the same moment; answers what they got.
  static std::vector<std::shared_ptr<IWorker>> ResolveAtOnce(int count) {
    std::vector<std::shared_ptr<IWorker>> results(count);
    std::latch start(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        results[i] = TCoreIoC::Resolve<IWorker>();
      });
    }
    for (auto& thread : threads) thread.join();
    return results;
  }
};

TEST_F(IoCRegistrationTest, SixteenThreadsGetOneFreshSingleton) {
  TCoreIoCRegister::RegisterType<IWorker, TSlowWorker>(true);
  auto results = ResolveAtOnce(16);
  EXPECT_EQ(gWorkersMade, 1);
  for (const auto& result : results) EXPECT_EQ(result, results[0]);
}

TEST_F(IoCRegistrationTest, SixteenThreadsWhoseConstructorResolvesAnother) {
  TCoreIoCRegister::RegisterType<IWorker, TDependentWorker>(true);
  TCoreIoCRegister::RegisterType<IHelper, THelper>(true);
  auto results = ResolveAtOnce(16);
  EXPECT_EQ(gWorkersMade, 1);
  for (const auto& result : results) EXPECT_EQ(result, results[0]);
  EXPECT_EQ(results[0]->Serial(), 1);
}

TEST_F(IoCRegistrationTest, MadeSingletonResolvesWhileTheLockIsHeld) {
  TCoreIoCRegister::RegisterType<IWorker, TWorker>(true);
  TCoreIoCRegister::RegisterType<IHelper, TWaitingHelper>(true);
  auto made = TCoreIoC::Resolve<IWorker>();

  std::promise<void> resolved;
  TWaitingHelper::entered = std::promise<void>();
  TWaitingHelper::resolvedElsewhere = resolved.get_future().share();
  std::future<void> entered = TWaitingHelper::entered.get_future();
  std::thread maker([] { TCoreIoC::Resolve<IHelper>(); });
  entered.wait();
  // The maker holds the lock now; a reader that needed it would wait for the maker, which
  // waits for the reader.
  EXPECT_EQ(TCoreIoC::Resolve<IWorker>(), made);
  resolved.set_value();
  maker.join();
  EXPECT_TRUE(TWaitingHelper::othersDone);
}

TEST_F(IoCRegistrationTest, SixteenThreadsGetTheirOwnTransients) {
  TCoreIoCRegister::RegisterType<IWorker, TWorker>(false);
  auto results = ResolveAtOnce(16);
  std::set<int> serials;
  for (const auto& result : results) serials.insert(result->Serial());
  EXPECT_EQ(serials.size(), 16u);
}

TEST_F(IoCRegistrationTest, ReleaseWhileOthersResolve) {
  TCoreIoCRegister::RegisterType<IWorker, TWorker>(true);
  ASSERT_EQ(TCoreIoC::Resolve<IWorker>()->Serial(), 1);
  constexpr int kResolvers = 6;
  constexpr int kReleases = 500;
  std::atomic<bool> stop{false};
  std::atomic<int> resolved{0};
  std::latch started(kResolvers + 1);
  std::vector<std::thread> resolvers;
  for (int i = 0; i < kResolvers; ++i) {
    resolvers.emplace_back([&] {
      started.arrive_and_wait();
      int lastSerial = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        std::shared_ptr<IWorker> worker = TCoreIoC::Resolve<IWorker>();
        const int serial = worker->Serial();
        // Instances only ever get newer as seen from one thread.
        EXPECT_GE(serial, lastSerial);
        lastSerial = serial;
        resolved.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  started.arrive_and_wait();
  for (int release = 0; release < kReleases; ++release) {
    TCoreIoC::ReleaseSingleton<IWorker>();
    // Let each resolver finish the resolve it is in and start another after the release.
    const int target = resolved.load() + kResolvers + 1;
    while (resolved.load() < target) std::this_thread::yield();
  }
  stop = true;
  for (auto& thread : resolvers) thread.join();
  // Each release is followed by exactly one new instance, however many threads race for it.
  EXPECT_EQ(gWorkersMade.load(), kReleases + 1);
  auto last = TCoreIoC::Resolve<IWorker>();
  EXPECT_EQ(last, TCoreIoC::Resolve<IWorker>());
}

}  // namespace
}  // namespace quillon
