// What each slide of the demo show costs per frame at 1920 × 1080 on the headless GL device
// (llvmpipe without a GPU), played as the saver plays it: the show is loaded once per slide,
// played in one-second steps until that slide has faded in, and then timed frame by frame
// at 30 steps a second. Every timed frame ends with the device finishing its work, so the
// drawing is inside the measured time; process_cpu_ms is the CPU time of the whole process
// (the renderer's threads included) per frame. The campfire slide (water, waves, fire and light
// area effects over a picture) is the heaviest of them.
//
// BENCH_PAINTED_TILES=1 in the environment draws area effects over the painted tiles of
// their masks only (DS_FX_Constructor::SetDrawPaintedTiles), to compare with the default.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "areafx/ds_fx_constructor.h"
#include "base/error.h"
#include "demo/demo_show.h"
#include "platform/gfx/gl/gl_devices.h"
#include "render_show.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"

namespace {

constexpr uint32_t kW = 1920, kH = 1080;
constexpr size_t kSlides = 7;

// CPU seconds of the whole process, the software renderer's threads included: on a machine
// shared with other work this tells the drawing's cost better than the wall clock.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

void BM_DemoSlide(benchmark::State& state) {
  const size_t index = static_cast<size_t>(state.range(0));
  if (const char* tiles = std::getenv("BENCH_PAINTED_TILES"); tiles != nullptr && tiles[0] == '1')
    DS_FX_Constructor::SetDrawPaintedTiles(true);
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(kW, kH, &error);
  if (!device) {
    state.SkipWithError(("no headless GL device: " + error.message).c_str());
    return;
  }
  std::unique_ptr<gw::tool::ShowRenderer> renderer =
      gw::tool::ShowRenderer::Load(gw::demo::DemoShowBytes(), *device, gw::kPlaceFill, 1, &error);
  if (!renderer) {
    state.SkipWithError(("the demo show cannot be played: " + error.message).c_str());
    return;
  }
  DS_SlideShow_Light& show = renderer->Show();
  // One-second steps up to a second after the slide has faded in; bounded by the show's
  // length (the seven slides take about two minutes).
  float t = 0;
  for (; t < 400; t += 1) {
    renderer->Frame(t);
    const DS_SlideContainer* slide = show.CurrentSlide();
    if (show.CurrentSlideIndex() == index && slide != nullptr && t - show.SlideStartTime() >= slide->fadeIn.Value() + 1)
      break;
  }
  if (show.CurrentSlideIndex() != index || show.CurrentSlide() == nullptr) {
    state.SkipWithError("the slide was never reached");
    return;
  }
  state.SetLabel(Narrow(show.CurrentSlide()->name.Value()));
  renderer->Frame(t += 1.0f / 30);
  device->Finish();
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    renderer->Frame(t += 1.0f / 30);
    device->Finish();
  }
  state.counters["process_cpu_ms"] =
      benchmark::Counter((ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations()));
  DS_FX_Constructor::SetDrawPaintedTiles(false);
}
// 90 frames: three seconds of the slide, well inside its display time.
BENCHMARK(BM_DemoSlide)
    ->DenseRange(0, kSlides - 1)
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
