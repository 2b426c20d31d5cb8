// Speed of the small services around a run: a broadcast to the other running instances, a
// credential written and read back through the encrypted store, and a Set Metrics step of
// 1,000 lines.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../tests/core/actions/fake_action_context.h"
#include "../tests/core/project/fake_project.h"
#include "bench_folder.h"
#include "core/actions/metrics/set_metrics_action.h"
#include "core/serialization/serializable_object.h"
#include "core/stepping/instance_coordination.h"
#include "core/variables/namespace.h"
#include "platform/credential_store.h"
#include "platform/instance_messages.h"

namespace quillon {
namespace {

class TPeripheryBenchProject : public TSerializableObject, public testing::FakeProject {};

// Points the runtime folder into the benchmark's own folder.
class BenchRuntime {
 public:
  // Members are built before the constructor body runs, so folder_ exists here although it is
  // declared below. The benchmark makes this object before its receivers, so the variable is set
  // when they are created, and the folder object outlives them because locals are destroyed in
  // reverse order.
  BenchRuntime() { ::setenv("QUILLON_RUNTIME_DIR", (folder_ / "run").c_str(), 1); }
  BenchFolder folder_;
};

void BM_BroadcastCloseRequestToPeers(benchmark::State& state) {
  BenchRuntime runtime;
  std::vector<std::unique_ptr<TInstanceMessageReceiver>> peers;
  for (int i = 0; i < state.range(0); ++i) peers.push_back(std::make_unique<TInstanceMessageReceiver>());
  TInstanceMessage message;
  for (auto _ : state) {
    KWSendBroadcastCloseRequest("/srv/build/demo.tqp5", false, 1);
    // Reading from every peer in turn makes an iteration last until the slowest has its message,
    // and takes this round's message out before the next is sent. The one-second limit turns a
    // lost message into an error instead of a hang.
    for (auto& peer : peers) {
      if (!peer->Receive(message, std::chrono::milliseconds(1000))) state.SkipWithError("a peer got nothing");
    }
  }
}
BENCHMARK(BM_BroadcastCloseRequestToPeers)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CredentialWriteAndRead(benchmark::State& state) {
  BenchFolder folder;
  TCredentialStore store(folder / "data", folder / "session");
  TStoredCredential credential;
  credential.targetName = "build-server";
  credential.userName = "deploy";
  credential.secret = "s3cret-Passw0rd";
  for (auto _ : state) {
    // Write and read are timed together, and every round uses the same target name.
    store.Write(credential);
    auto read = store.Read("build-server", 1);
    if (!read) state.SkipWithError("not read back");
  }
}
BENCHMARK(BM_CredentialWriteAndRead)->Unit(benchmark::kMillisecond);

void BM_SetMetricsThousandLines(benchmark::State& state) {
  auto project = std::make_shared<TPeripheryBenchProject>();
  auto variables = std::make_shared<TVariableNamespace>();
  project->SetVariables(variables);
  variables->AddVariable("VALUE", "", TVariableType::btString, "", "42", false, false, false, "", "");
  auto action = std::make_shared<TKWSetMetricsAction>();
  action->SetRootObject(project);
  for (int i = 0; i < 1000; ++i) {
    // Even lines carry a literal and odd ones a variable reference, so half of them depend on
    // VALUE: i = 0 gives CompilerStats|Warnings0|17|0 and i = 1 gives
    // CompilerStats|Warnings1|%VALUE%|1.
    action->MetricsList.Add("CompilerStats|Warnings" + std::to_string(i) + "|" + (i % 2 ? "%VALUE%" : "17") + "|" +
                            std::to_string(i % 2));
  }
  auto context = std::make_shared<TFakeActionContext>();
  for (auto _ : state) {
    action->StartAction(context);
    if (!action->DoExecute()) state.SkipWithError("failed");
    action->EndAction(true);
    state.PauseTiming();
    // One context serves all iterations, so it is cleared between them, with the clock stopped.
    context->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SetMetricsThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
