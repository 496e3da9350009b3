// What the sprite effects cost per frame on a 1920 x 1080 slide on the headless GL device
// (llvmpipe without a GPU), next to the picture alone. Every frame updates the effect,
// rewrites its quads and draws it; every frame ends with reading the back buffer back, so
// that the GPU work is inside the measured time. The effects are a table: one line each.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "../areafx/area_bench_slide.h"
#include "base/random.h"
#include "objects/ds_abobj.h"
#include "sprites/ds_rain_constructor.h"

namespace {

struct EffectCase {
  const char* label;
  // The description to play; none for the picture alone.
  std::function<std::unique_ptr<DS_ABObj_Constructor>()> make;
};

const std::vector<EffectCase>& Effects() {
  static const std::vector<EffectCase> kEffects = {
      {"picture only", nullptr},
      {"picture + rain (600 drops, 70 px)",
       [] {
         auto d = std::make_unique<DS_RainConstructor>();
         d->spriteCount.Set(600);
         d->spriteSize.Set(70);
         d->flowAngle.Set(265);
         return d;
       }},
  };
  return kEffects;
}

class Slide : public areabench::BenchSlide {
 public:
  Slide(gw::gfx::Device& device, const EffectCase& effect) : BenchSlide(device) {
    gw::srand(1);
    if (effect.make) {
      object_ = effect.make()->CreateRuntimeObject();
      object_->Restart();
    }
  }
  void Frame(float t) {
    std::vector<gw::SceneDrawable*> drawables;
    int readers = 0;
    if (object_) {
      object_->UpdateFrame(t);
      drawables.push_back(object_.get());
      readers += object_->NeedsSceneTexture() ? 1 : 0;
    }
    DrawFrame(drawables, readers);
  }

 private:
  std::shared_ptr<DS_ABObj> object_;
};

void BM_SpriteEffectFrame1080(benchmark::State& state) {
  const EffectCase& effect = Effects()[static_cast<size_t>(state.range(0))];
  areabench::MeasureFrames(state, [&](gw::gfx::Device& device) { return std::make_unique<Slide>(device, effect); });
  state.SetLabel(effect.label);
}
BENCHMARK(BM_SpriteEffectFrame1080)
    ->DenseRange(0, static_cast<int>(Effects().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
