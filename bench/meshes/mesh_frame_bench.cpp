// What the mesh objects cost per frame at 1920 x 1080 on the headless GL device (llvmpipe
// without a GPU): the picture alone, then with 50 butterflies (the built-in body and wing
// meshes, 100 % size) and with 200 drifting leaves (the built-in leaf, 60 px), every frame
// updating the node trees and drawing them; every frame ends with reading the back buffer
// back, so that the GPU work is inside the measured time. With GW_BENCH_FRAMES set to a
// folder, the last frame of each case is written there as a PNG to be looked at.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../areafx/area_bench_slide.h"
#include "base/random.h"
#include "meshes/ds_3d_in_2d_array_constructor.h"
#include "meshes/ds_butterfly_constructor.h"
#include "objects/ds_abobj.h"
#include "platform/gfx/png_capture.h"

namespace {

enum Case { kPictureOnly, kButterflies, kLeaves };

std::unique_ptr<DS_ABObj_Constructor> Make(int kind) {
  if (kind == kButterflies) {
    auto d = std::make_unique<DS_ButterflyConstructor>();
    d->image.Load({u"common_res.dll", 160});
    d->bodyImage.Load({u"common_res.dll", 163});
    d->count.Set(50);
    return d;
  }
  auto d = std::make_unique<DS_3D_in_2D_array_Constructor>();
  d->mesh.moduleName = d->image.moduleName = u"common_res.dll";
  d->mesh.resourceId = 165;
  d->image.resourceId = 166;
  d->count.Set(200);
  d->settings.size.Set(60);
  d->settings.sway.Set(30);
  d->settings.changeRate.Set(10);
  d->settings.direction.SetAngle(290);
  return d;
}

class Slide : public areabench::BenchSlide {
 public:
  Slide(gw::gfx::Device& device, int kind) : BenchSlide(device), kind_(kind) {
    gw::srand(1);
    if (kind != kPictureOnly) {
      object_ = Make(kind)->CreateRuntimeObject();
      object_->Restart();
    }
  }
  ~Slide() {
    if (const char* folder = std::getenv("GW_BENCH_FRAMES")) {
      const char* names[] = {"picture", "butterflies", "leaves"};
      gw::Error error;
      gw::gfx::WritePng(std::string(folder) + "/meshes_" + names[kind_] + ".png", pixels_, &error);
    }
  }
  void Frame(float t) {
    std::vector<gw::SceneDrawable*> drawables;
    if (object_) {
      object_->UpdateFrame(t);
      drawables.push_back(object_.get());
    }
    DrawFrame(drawables, 0);
  }

 private:
  int kind_;
  std::shared_ptr<DS_ABObj> object_;
};

void BM_MeshFrame1080(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  areabench::MeasureFrames(state, [&](gw::gfx::Device& device) { return std::make_unique<Slide>(device, kind); });
  state.SetLabel(kind == kPictureOnly ? "picture only"
                 : kind == kButterflies ? "picture + 50 butterflies"
                                        : "picture + 200 leaves");
}
BENCHMARK(BM_MeshFrame1080)->Arg(kPictureOnly)->Arg(kButterflies)->Arg(kLeaves)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
