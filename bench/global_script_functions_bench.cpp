// Scripts call the global functions in their loops: one call through the automation layer
// must stay far below a microsecond.
#include <benchmark/benchmark.h>

#include "core/ioc/core_ioc.h"
#include "core/scriptengines/functions/global_script_functions.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/dispatch/dispatch.h"

namespace {

using namespace quillon;

std::shared_ptr<IDispatch> MakeGlobal() {
  // The library may call a benchmark function several times while it settles the iteration count,
  // so earlier singletons and wrappers are dropped before the services are registered again.
  TCoreIoC::ReleaseSingletons();
  TDispatchWrapperRegistry::Cleanup();
  RegisterCoreScriptingService();
  RegisterScriptFunctions();
  auto instance = std::dynamic_pointer_cast<IInterface>(TGlobalScriptFunctionsWrapper::StaticClass().Create());
  return Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(instance, true).ToDispatch());
}

void BM_GlobalFunctionInvoke(benchmark::State& state) {
  auto global = MakeGlobal();
  std::vector<DISPID> ids;
  // The name is looked up once, outside the loop, so the timing covers Invoke by id alone, with
  // the same arguments and result variable reused on every pass.
  global->GetIDsOfNames({"ExtractMinorVer"}, ids);
  TDispParams params;
  params.Args = {TVariant("1.2.3.4")};
  TVariant result;
  for (auto _ : state) {
    global->Invoke(ids[0], DISPATCH_METHOD, params, &result, nullptr);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_GlobalFunctionInvoke);

}  // namespace
