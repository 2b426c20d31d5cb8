// The image actions over 100 JPEGs of 2000 x 1500, each beside the system tool doing the same
// to copies of the same files: Image Manipulation resizing to 640 x 480 beside one
// "gm mogrify -resize", with the heap's peak counted in decoded images; the lossless quarter turn beside jpegtran run once per file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_action.h"
#include "bench_folder.h"
#include "malloc_counter.h"
#include "plugins/file/images/image_pack.h"
#include "plugins/file/images/images_action.h"
#include "plugins/file/images/jpeg_lossless_action.h"
#include "run_tool.h"

namespace quillon {
namespace {

constexpr int kImages = 100;
// A decoded 2000 x 1500 image: four 16-bit samples a pixel.
constexpr double kDecodedImageBytes = 2000.0 * 1500 * 8;

BenchFolder& Scratch() {
  static BenchFolder folder;
  return folder;
}

// The one source image, made once; the module found beside the runner.
const std::string& Source() {
  static const std::string file = [] {
    SetImagePackFolder((std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / "apps").string());
    const std::string name = Scratch() / "source.jpg";
    bench::RunTool({"gm", "convert", "-size", "2000x1500", "plasma:fractal", name});
    return name;
  }();
  return file;
}

// A folder holding kImages fresh copies of the source image; their paths.
std::vector<std::string> FreshCopies(const std::string& folder) {
  std::filesystem::remove_all(Scratch() / folder);
  std::filesystem::create_directories(Scratch() / folder);
  std::vector<std::string> files;
  for (int i = 0; i < kImages; ++i) {
    files.push_back(Scratch() / (folder + "/img" + std::to_string(i) + ".jpg"));
    std::filesystem::copy_file(Source(), files.back());
  }
  return files;
}

void BM_ImageManipulationResize100(benchmark::State& state) {
  auto project = std::make_shared<bench::TBenchProject>();
  auto action = bench::MakeAction<TKWImagesAction>(project);
  bench::SetStored(*action, "OutputLocation", "EditInputImages");
  bench::SetStored(*action, "ResizeImage", "PixelResize");
  double heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> files = FreshCopies("act");
    const std::size_t base = malloc_counter::StartWatch();
    state.ResumeTiming();
    for (const std::string& file : files) {
      bench::SetStored(*action, "InputFilename", file);
      if (!bench::RunAction(*action)) state.SkipWithError("the resize failed");
    }
    heap = double(malloc_counter::GrowthSince(base));
  }
  // The most the heap (the library's pixels included) ever held above its level before the
  // images, in decoded images.
  state.counters["peak_heap_in_images"] = heap / kDecodedImageBytes;
}
BENCHMARK(BM_ImageManipulationResize100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GmMogrifyResize100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreshCopies("mogrify");
    state.ResumeTiming();
    bench::RunShell("gm mogrify -resize 640x480 '" + (Scratch() / "mogrify") + "'/*.jpg");
  }
}
BENCHMARK(BM_GmMogrifyResize100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_JpegLosslessRotate100(benchmark::State& state) {
  auto project = std::make_shared<bench::TBenchProject>();
  auto action = bench::MakeAction<TKWJPEGLosslessTransformAction>(project);
  bench::SetStored(*action, "Transform", "jptRotate90");
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> files = FreshCopies("lossless");
    state.ResumeTiming();
    for (const std::string& file : files) {
      bench::SetStored(*action, "InputFilename", file);
      if (!bench::RunAction(*action)) state.SkipWithError("the transform failed");
    }
  }
}
BENCHMARK(BM_JpegLosslessRotate100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_JpegtranRotate100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> files = FreshCopies("jpegtran");
    state.ResumeTiming();
    for (const std::string& file : files) {
      bench::RunTool({"jpegtran", "-copy", "all", "-trim", "-rotate", "90", "-outfile", file + ".out", file});
    }
  }
}
BENCHMARK(BM_JpegtranRotate100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace quillon
