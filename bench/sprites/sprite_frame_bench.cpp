// What sprites cost per frame at 1920 x 1080 on the headless GL device (llvmpipe without a
// GPU): the picture alone, then with 200 birds (the built-in bird sheet, 48 px) and with
// 200 fish (the fish sheet, 72 px), every frame updating the sprites, rewriting their
// quads and drawing them with one indexed draw; every frame ends with reading the back
// buffer back, so that the GPU work is inside the measured time. A second benchmark times
// the update and quad rewrite alone (no drawing).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../areafx/area_bench_slide.h"
#include "base/random.h"
#include "objects/ds_abobj.h"
#include "sprites/ds_bird_constructor.h"
#include "sprites/ds_fish_constructor.h"

namespace {

enum Case { kPictureOnly, kBirds, kFish };

std::unique_ptr<DS_FishConstructor> Flock(int kind) {
  std::unique_ptr<DS_FishConstructor> d;
  if (kind == kBirds) {
    d = std::make_unique<DS_BirdConstructor>();
    d->image.Load({u"common_res.dll", 121});
    d->spriteSize.Set(48);
    d->frameRate = 12;
  } else {
    d = std::make_unique<DS_FishConstructor>();
    d->image.Load({u"common_res.dll", 122});
    d->spriteSize.Set(72);
    d->frameRate = 10;
  }
  d->sheet = true;
  d->frameCount = 8;
  d->spriteCount.Set(200);
  return d;
}

class Slide : public areabench::BenchSlide {
 public:
  explicit Slide(gw::gfx::Device& device, int kind) : BenchSlide(device) {
    gw::srand(1);
    if (kind != kPictureOnly) {
      object_ = Flock(kind)->CreateRuntimeObject();
      object_->Restart();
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
  std::shared_ptr<DS_ABObj> object_;
};

void BM_SpriteFrame1080(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  areabench::MeasureFrames(state, [&](gw::gfx::Device& device) { return std::make_unique<Slide>(device, kind); });
  state.SetLabel(kind == kPictureOnly ? "picture only" : kind == kBirds ? "picture + 200 birds" : "picture + 200 fish");
}
BENCHMARK(BM_SpriteFrame1080)->Arg(kPictureOnly)->Arg(kBirds)->Arg(kFish)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The CPU side alone: 200 birds updated and their quads rewritten, on a device that only
// records.
void BM_SpriteUpdate200(benchmark::State& state) {
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(areabench::kW, areabench::kH, &error);
  if (!device) {
    state.SkipWithError(("no headless GL device: " + error.message).c_str());
    return;
  }
  areabench::BenchSlide slide(*device);
  gw::srand(1);
  std::shared_ptr<DS_ABObj> birds = Flock(kBirds)->CreateRuntimeObject();
  float t = 0;
  for (auto _ : state) birds->UpdateFrame(t += 1.0f / 60);
}
BENCHMARK(BM_SpriteUpdate200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
