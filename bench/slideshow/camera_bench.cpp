// Camera per frame (motion and transform) and re-applying the view (placement, borders).
#include <benchmark/benchmark.h>

#include "slideshow/dsm_camera.h"
#include "slideshow/screen_view.h"

namespace {

// range(0) selects camera mode 1 or 2; four key points 100 and 50 units apart, each lasting 2,
// give the camera a path to follow.
void BM_UpdateCamera(benchmark::State& state) {
  DSM_Camera camera;
  camera.mode.Set(static_cast<int>(state.range(0)));
  for (int i = 0; i < 4; ++i) {
    auto k = std::make_shared<CameraKeyPoint>();
    k->position.Set({100.0f * i, 50.0f * i, 0});
    k->duration.Set(2);
    camera.keyPoints.push_back(k);
  }
  gw::ScreenView view;
  // Applied once before and once after enabling motion, with a 1920 × 1080 screen, a 1024 × 768
  // picture and placement 1.
  camera.ApplyCamera(view, 1920, 1080, 1024, 768, 1, false);
  camera.EnableMotion(true);
  camera.ApplyCamera(view, 1920, 1080, 1024, 768, 1, false);
  float t = 0;
  for (auto _ : state) {
    // Time advances by 1/60 per iteration, as at 60 frames a second.
    t += 1.0f / 60;
    camera.UpdateCamera(view, t);
    benchmark::DoNotOptimize(view.ComposeWorld(gw::Matrix{}));
  }
}
BENCHMARK(BM_UpdateCamera)->Arg(1)->Arg(2);

void BM_ApplyCamera(benchmark::State& state) {
  DSM_Camera camera;
  gw::ScreenView view;
  int placement = 0;
  for (auto _ : state) {
    camera.ApplyCamera(view, 1920, 1080, 1024, 768, placement, false);
    // Cycles placement 0, 1, 2, so each pass re-applies a different placement and rebuilds the
    // border quads.
    placement = (placement + 1) % 3;
    benchmark::DoNotOptimize(view.BorderQuads());
  }
}
BENCHMARK(BM_ApplyCamera);

}  // namespace

BENCHMARK_MAIN();
