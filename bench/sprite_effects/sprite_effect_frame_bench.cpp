// What the sprite effects cost per frame on a 1920 x 1080 slide on the headless GL device
// (llvmpipe without a GPU), next to the picture alone. Every frame updates the effect,
// rewrites its quads and draws it; every frame ends with reading the back buffer back, so
// that the GPU work is inside the measured time. The effects are a table: one line each, a
// line holding the objects drawn together (the last one drawn first, as a slide does).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "../areafx/area_bench_slide.h"
#include "base/random.h"
#include "doc/store/resource_key.h"
#include "objects/ds_abobj.h"
#include "spritefx/ds_fog_constructor.h"
#include "spritefx/ds_god_ray_constructor.h"
#include "sprites/ds_rain_constructor.h"

namespace {

using Descriptions = std::vector<std::unique_ptr<DS_ABObj_Constructor>>;

struct EffectCase {
  const char* label;
  // The descriptions to play; none for the picture alone.
  std::function<Descriptions()> make;
};

ResourceKey Pack(int64_t number) { return {u"common_res.dll", number}; }

std::unique_ptr<DS_ABObj_Constructor> Rain() {
  auto d = std::make_unique<DS_RainConstructor>();
  d->spriteCount.Set(600);
  d->spriteSize.Set(70);
  d->flowAngle.Set(265);
  return d;
}

std::unique_ptr<DS_ABObj_Constructor> Fog() {
  auto d = std::make_unique<DS_FogConstructor>();
  d->image.Load(Pack(174));
  d->spriteCount.Set(30);
  d->spriteSize.Set(420);
  return d;
}

std::unique_ptr<DS_ABObj_Constructor> GodRays() {
  auto d = std::make_unique<DS_GodRayConstructor>();
  d->image.Load(Pack(171));
  d->spriteCount.Set(8);
  d->spriteSize.Set(160);
  d->additive.Set(1);
  return d;
}

template <typename... Makers>
std::function<Descriptions()> Objects(Makers... makers) {
  return [=] {
    Descriptions out;
    (out.push_back(makers()), ...);
    return out;
  };
}

const std::vector<EffectCase>& Effects() {
  static const std::vector<EffectCase> kEffects = {
      {"picture only", nullptr},
      {"picture + rain (600 drops, 70 px)", Objects(Rain)},
      {"picture + fog (30 wisps, 420 px)", Objects(Fog)},
      {"picture + god rays (8 beams, 160 px)", Objects(GodRays)},
      {"picture + rain + fog + god rays", Objects(Rain, Fog, GodRays)},
  };
  return kEffects;
}

class Slide : public areabench::BenchSlide {
 public:
  Slide(gw::gfx::Device& device, const EffectCase& effect) : BenchSlide(device) {
    gw::srand(1);
    if (!effect.make) return;
    for (auto& description : effect.make()) {
      objects_.push_back(description->CreateRuntimeObject());
      objects_.back()->Restart();
    }
  }
  void Frame(float t) {
    std::vector<gw::SceneDrawable*> drawables;
    int readers = 0;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
      (*it)->UpdateFrame(t);
      drawables.push_back(it->get());
      readers += (*it)->NeedsSceneTexture() ? 1 : 0;
    }
    DrawFrame(drawables, readers);
  }

 private:
  std::vector<std::shared_ptr<DS_ABObj>> objects_;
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
