// Costs of the reflection wrapper on the paths scripts take most: a two-argument reflected
// call through Invoke, a new wrapper over an already cached member list, and a name lookup
// among 200 members.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

// Sum and FName become reachable by name through the registration below, where the field FName is
// exposed as "Name". A script-style caller therefore asks for "Sum" or "Name", and the call ends
// in these ordinary C++ members.
class TBenchCallee : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TBenchCallee, TObject)
 public:
  int32_t Sum(int32_t a, int32_t b) { return a + b; }
  std::string FName = "bench";
};

QUILLON_IMPLEMENT_CLASS(TBenchCallee) {
  c.Attribute(std::make_shared<ExposeMethodsAttribute>(true, true, true, ""));
  c.Method("Sum", &TBenchCallee::Sum);
  c.Property("Name", &TBenchCallee::FName);
}

// Registers no members of its own, so the 200 that the lookup benchmark adds are not mixed with
// others from this class.
class TBenchWide : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TBenchWide, TObject)
};

QUILLON_IMPLEMENT_CLASS(TBenchWide) {}

namespace {

void BM_ReflectedCallThroughInvoke(benchmark::State& state) {
  // The registry is static and shared by the benchmarks, so each one here clears it before
  // starting and again when done.
  TDispatchWrapperRegistry::Cleanup();
  auto callee = std::make_shared<TBenchCallee>();
  auto object = TDispatchWrapperRegistry::GetDispatchWrapper(callee);
  std::vector<DISPID> ids;
  // The id is looked up once, outside the loop, so the timing holds the call and not the name
  // search.
  object->GetIDsOfNames({"Sum"}, ids);
  TDispParams params;
  // COM passes arguments in reverse order, but the sum is 42 either way, so the order does not
  // matter here.
  params.Args = {TVariant(2), TVariant(40)};
  TVariant result;
  for (auto _ : state) {
    object->Invoke(ids[0], DISPATCH_METHOD, params, &result, nullptr);
    benchmark::DoNotOptimize(result);
  }
  TDispatchWrapperRegistry::Cleanup();
}
BENCHMARK(BM_ReflectedCallThroughInvoke);

void BM_WrapperOverCachedMemberList(benchmark::State& state) {
  TDispatchWrapperRegistry::Cleanup();
  auto callee = std::make_shared<TBenchCallee>();
  // The result is dropped on purpose: this call is there to get the member list cached before
  // timing starts.
  TDispatchWrapperRegistry::GetDispatchWrapper(callee);
  for (auto _ : state) benchmark::DoNotOptimize(TDispatchWrapperRegistry::GetDispatchWrapper(callee));
  TDispatchWrapperRegistry::Cleanup();
}
BENCHMARK(BM_WrapperOverCachedMemberList);

void BM_NameLookupAmong200Members(benchmark::State& state) {
  TDispatchWrapperRegistry::Cleanup();
  // The members are registered on the class before the wrapper below is requested, so they are
  // already present when it is made.
  for (int i = 0; i < 200; ++i) {
    TDispatchWrapperRegistry::RegisterMethod(TBenchWide::StaticClass(), "Member" + std::to_string(i), "",
                                             [](TObject&, const std::vector<TVariant>&) { return TVariant(); });
  }
  auto object = TDispatchWrapperRegistry::GetDispatchWrapper(std::make_shared<TBenchWide>());
  // Upper case, while the member was registered as "Member150", so it can be found only by a
  // lookup that ignores case.
  const std::vector<std::string> names{"MEMBER150"};
  std::vector<DISPID> ids;
  for (auto _ : state) {
    object->GetIDsOfNames(names, ids);
    benchmark::DoNotOptimize(ids);
  }
  TDispatchWrapperRegistry::Cleanup();
}
BENCHMARK(BM_NameLookupAmong200Members);

}  // namespace
}  // namespace quillon
