// Cost of resolving services: an already made singleton (the hot path every accessor takes),
// a transient (one allocation of the instance included), and a named registration.
#include <benchmark/benchmark.h>

#include "core/ioc/core_ioc.h"

namespace {

class IBenchService : public quillon::IInterface {
 public:
  static constexpr std::string_view IID = "{011734DE-0F8F-4B4F-8D66-06946E2B1337}";
  virtual int Value() const = 0;
};

// A separate interface, so that the transient registration does not share a key with the unnamed
// singleton.
class ITransientBenchService : public quillon::IInterface {
 public:
  static constexpr std::string_view IID = "{0CBD13AC-0A49-4EDF-9972-B1C0E0FFE925}";
  virtual int Value() const = 0;
};

class TBenchService : public IBenchService {
 public:
  int Value() const override { return 1; }
};

class TTransientBenchService : public ITransientBenchService {
 public:
  int Value() const override { return 2; }
};

// The benchmarks may run in any number and on several threads at once. Initialization of a local
// static happens once, and other threads wait for it, so the types are registered a single time
// and before any caller goes on to resolve them.
void RegisterOnce() {
  static const bool registered = [] {
    quillon::TCoreIoCRegister::RegisterType<IBenchService, TBenchService>(true);
    quillon::TCoreIoCRegister::RegisterType<ITransientBenchService, TTransientBenchService>(false);
    // The same pair as the unnamed singleton, so the named benchmark differs in the look-up by
    // name.
    quillon::TCoreIoCRegister::RegisterType<IBenchService, TBenchService>(true, "Named");
    return true;
  }();
  (void)registered;
}

void BM_ResolveMadeSingleton(benchmark::State& state) {
  RegisterOnce();
  // Makes the singleton before timing starts, so the loop measures only finding it.
  quillon::TCoreIoC::Resolve<IBenchService>();
  for (auto _ : state) benchmark::DoNotOptimize(quillon::TCoreIoC::Resolve<IBenchService>());
}
BENCHMARK(BM_ResolveMadeSingleton);
// Several threads resolve the same singleton at once, which shows what sharing the container
// costs.
BENCHMARK(BM_ResolveMadeSingleton)->Threads(4);
BENCHMARK(BM_ResolveMadeSingleton)->Threads(8);

void BM_ResolveTransient(benchmark::State& state) {
  RegisterOnce();
  // The result is a temporary, so letting go of it is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(quillon::TCoreIoC::Resolve<ITransientBenchService>());
}
BENCHMARK(BM_ResolveTransient);

void BM_ResolveNamedSingleton(benchmark::State& state) {
  RegisterOnce();
  for (auto _ : state) benchmark::DoNotOptimize(quillon::TCoreIoC::Resolve<IBenchService>("Named"));
}
BENCHMARK(BM_ResolveNamedSingleton);

}  // namespace
