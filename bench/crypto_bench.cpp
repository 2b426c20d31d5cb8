// Enciphering texts (per call: key derivation, key schedule, mode) and streams (throughput).
#include <benchmark/benchmark.h>

#include "core/base/stream.h"
#include "core/utils/crypto_utils.h"

using quillon::TCryptoAlgorithm;
using quillon::TCryptoUtils;

static void BM_EncryptString(benchmark::State& state) {
  // The first argument is converted by number to the algorithm and the second is the length of the
  // text in bytes.
  auto algorithm = TCryptoAlgorithm(state.range(0));
  std::string text(std::size_t(state.range(1)), 'p');
  for (auto _ : state) benchmark::DoNotOptimize(TCryptoUtils::EncryptString(algorithm, text));
}
// The product of the two lists gives four runs: algorithms 0 and 1, each with 16 and 256 bytes.
BENCHMARK(BM_EncryptString)->ArgsProduct({{0, 1}, {16, 256}});

static void BM_DecryptString(benchmark::State& state) {
  auto algorithm = TCryptoAlgorithm(state.range(0));
  // Enciphered once before the loop, with the same algorithm, so only deciphering is timed.
  std::string cipher = TCryptoUtils::EncryptString(algorithm, std::string(std::size_t(state.range(1)), 'p'));
  for (auto _ : state) benchmark::DoNotOptimize(TCryptoUtils::DecryptString(algorithm, cipher));
}
BENCHMARK(BM_DecryptString)->ArgsProduct({{0, 1}, {16, 256}});

static void BM_EncryptStream(benchmark::State& state) {
  std::string data(std::size_t(state.range(0)), 'x');
  for (auto _ : state) {
    // Both streams are new in each pass, so the input is read from its start and the output begins
    // empty. Setting them up is part of the time.
    quillon::TStringStream input(data);
    quillon::TStringStream output;
    TCryptoUtils::EncryptStream(input, output, "package key");
    benchmark::DoNotOptimize(output.Size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncryptStream)->Arg(1 << 20);
