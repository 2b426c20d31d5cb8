// The message bus's costs: one post on a channel with two threaded dispatchers, and the
// rate at which one dispatcher delivers to a trivial handler; and whether the back-pressure
// gate engages while consumers keep up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/messaging/message_channel.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/message_records.h"
#include "core/messaging/message_target.h"
#include "core/messaging/messaging_control.h"

namespace quillon {
namespace {

class CountingTarget : public TMessageTarget {
 public:
  CountingTarget() {
    Handle<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) {
      benchmark::DoNotOptimize(m.MessageText.size());
      count.fetch_add(1, std::memory_order_relaxed);
    });
  }
  std::atomic<int64_t> count{0};
};

TCoreActionStatusMessage SampleRecord() {
  return TCoreActionStatusMessage("{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}", 1, "TKWCopyFile",
                                  "{7A94A914-EE9B-4552-9D87-3072A0CCD4DA}",
                                  "{33659889-1C37-44C4-8B5B-7B9B2D824B35}", 1,
                                  TStatusTag::Information, "Copying file", false, false);
}

// The benchmark runs on the process's main thread, which never waits at the gate; asWorker
// makes the bus treat it as a worker thread, which the gate holds while consumers fall behind.
struct Bus {
  Bus(int dispatchers, bool asWorker)
      : control(std::make_shared<TMessagingControl>(
            TMessagingLimits{}, asWorker ? TMessagingControl::MainThreadTest([] { return false; })
                                         : TMessagingControl::MainThreadTest())) {
    for (int i = 0; i < dispatchers; ++i) {
      auto d = TMessageDispatcherFactory::CreateDispatcher(control);
      d->SetTarget(&targets[i]);
      d->SetChannel(channel);
      this->dispatchers[i] = d;
    }
  }
  ~Bus() {
    for (auto& d : dispatchers) {
      if (d) d->SetChannel(nullptr);
    }
  }
  int64_t Delivered() const { return targets[0].count.load() + targets[1].count.load(); }

  std::shared_ptr<TMessagingControl> control;
  std::shared_ptr<IMessageChannel> channel = TMessageChannelFactory::CreateChannel(control);
  CountingTarget targets[2];
  std::shared_ptr<IMessageDispatcher> dispatchers[2];
};

// One post from a worker thread to two dispatchers whose threads drain concurrently. With
// consumers that keep up, the depth stays under the gate's mark and no post waits.
void BM_PostTwoDispatchers(benchmark::State& state) {
  Bus bus(2, true);
  auto queue = bus.channel->GetQueue();
  const TCoreActionStatusMessage record = SampleRecord();
  // The consumers start asleep, and waking them takes longer than the first few dozen posts:
  // the figures are those of a running bus, which the loop then keeps awake.
  queue.PostMessage(record);
  while (bus.Delivered() < 2) std::this_thread::yield();
  int64_t posted = 1;
  int64_t gateClosed = 0;
  int32_t peakDepth = 0;
  for (auto _ : state) {
    queue.PostMessage(record);
    ++posted;
    const int32_t depth = bus.control->GetGlobalQueueDepth();
    if (depth > peakDepth) peakDepth = depth;
    if (!bus.control->IsGateOpen()) ++gateClosed;
  }
  while (bus.Delivered() < 2 * posted) std::this_thread::yield();
  state.counters["peak_depth"] = peakDepth;
  state.counters["posts_at_closed_gate"] = static_cast<double>(gateClosed);
}
BENCHMARK(BM_PostTwoDispatchers)->Threads(1)->UseRealTime();

// Messages delivered per second by one dispatcher to a trivial handler, from the first post
// to the last delivery. The poster is the main thread, so the gate never slows the producer
// and the figure is the consumer's own pace.
void BM_DeliveryRate(benchmark::State& state) {
  const int64_t batch = state.range(0);
  const TCoreActionStatusMessage record = SampleRecord();
  for (auto _ : state) {
    Bus bus(1, false);
    auto queue = bus.channel->GetQueue();
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < batch; ++i) queue.PostMessage(record);
    while (bus.targets[0].count.load() < batch) std::this_thread::yield();
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(elapsed.count());
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_DeliveryRate)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
