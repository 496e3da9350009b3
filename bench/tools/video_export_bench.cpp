// Encoding speed of `render --video` at 1280 × 720 next to `render` writing every frame as a
// PNG file: two seconds (60 steps at 30 a second) of the built-in demo show (its first slide
// with birds, sparkles and grass, and its music). Reported as frames per second of wall time
// (items) and as seconds of show time made per second (show_s_per_s). Each run includes
// loading the show on a device made for it, as the tool does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_show.h"
#include "files.h"
#include "platform/image/encode.h"
#include "render_show.h"
#include "video_export.h"

namespace {

constexpr uint32_t kFps = 30;
constexpr double kSeconds = 2.0;
constexpr uint64_t kFrames = static_cast<uint64_t>(kSeconds * kFps);

std::string Scratch(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / ("gw_video_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
  state.counters["show_s_per_s"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderPng(benchmark::State& state) {
  const auto show = gw::demo::DemoShowBytes();
  std::vector<double> times;
  for (uint64_t i = 0; i < kFrames; ++i) times.push_back(static_cast<double>(i) / kFps);
  gw::tool::RenderSettings settings;
  settings.fps = kFps;
  const std::string path = Scratch("frame.png");
  for (auto _ : state) {
    std::string error;
    const bool ok = gw::tool::RenderShowFrames(
        show, times, settings,
        [&](std::span<const size_t>, const gw::gfx::Pixels& p, std::string* why) {
          gw::image::MipLevel level{p.width, p.height, p.rgba};
          const auto png = gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8);
          return png && gw::tool::WriteFileAtomically(path, png.bytes, 0644, why);
        },
        &error);
    if (!ok) state.SkipWithError(error.c_str());
  }
  Report(state);
}

void BM_ExportVideo(benchmark::State& state, gw::tool::video::Container container, const char* name) {
  std::string loadError;
  if (!gw::tool::video::LoadCodecsFrom(GW_CODECS_FILE, &loadError)) {
    state.SkipWithError(loadError.c_str());
    return;
  }
  const auto show = gw::demo::DemoShowBytes();
  gw::tool::video::VideoRequest request;
  request.container = container;
  request.render.fps = kFps;
  request.to = kSeconds;
  const std::string path = Scratch(name);
  for (auto _ : state) {
    std::string error;
    if (!gw::tool::video::ExportVideo(show, path, request, nullptr, nullptr, nullptr, &error)) {
      state.SkipWithError(error.c_str());
    }
  }
  Report(state);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ignored);
}

BENCHMARK(BM_RenderPng)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportVideo, mp4_h264_aac, gw::tool::video::Container::kMp4, "out.mp4")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportVideo, webm_vp9_opus, gw::tool::video::Container::kWebm, "out.webm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
