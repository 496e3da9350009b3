// What the water and light family of area effects costs per frame at 1920 × 1080 on the
// headless GL device (llvmpipe without a GPU): the picture alone, then with one brush of a
// kind painted over half the picture (water, waterfall with three layers and its noise
// pass, clouds, coloured light), each drawn over the picture. Every frame ends with reading
// the back buffer back, so that the GPU work is inside the measured time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "area_bench_slide.h"
#include "areafx/ds_brush_obj.h"
#include "areafx/ds_cloud_fx.h"
#include "areafx/ds_light_fx_ii.h"
#include "areafx/ds_water_fx.h"
#include "areafx/ds_waterfall_fx.h"

namespace {

using areabench::kH;
using areabench::kW;

template <class Kind>
void Region(Kind& fx) {
  fx.region.corner[0].Load({0, 0, 0});
  fx.region.corner[1].Load({0, float(kH), 0});
  fx.region.corner[2].Load({kW / 2.0f, 0, 0});
  fx.region.corner[3].Load({kW / 2.0f, float(kH), 0});
}

enum Case { kPictureOnly, kWater, kWaterfall, kClouds, kLight };

// The slide with one brush of `kind` (none for the picture alone).
class Slide : public areabench::BenchSlide {
 public:
  Slide(gw::gfx::Device& device, int kind) : BenchSlide(device) {
    const ResourceKey noise{u"common_res.dll", 8};
    std::unique_ptr<DS_FX_Constructor> fx;
    if (kind == kWater) {
      auto water = std::make_unique<DS_WaterFX>();
      water->refraction.Set(66);
      water->bumpScale.Set(23);
      water->lightHeight.Set(57);
      fx = std::move(water);
    } else if (kind == kWaterfall) {
      auto fall = std::make_unique<DS_WaterfallFX>();
      fall->effectFile.Load({u"common_res.dll", 105});
      fall->layerCount.Load(3);
      fall->noiseAmplitude.Set(50);
      fall->noiseMap.Load(noise);
      fall->angle.Set(270);
      Region(*fall);
      fx = std::move(fall);
    } else if (kind == kClouds) {
      auto clouds = std::make_unique<DS_CloudFX>();
      clouds->effectFile.Load({u"common_res.dll", 120});
      clouds->cloudImage.Load(noise);
      clouds->density.Set(40);
      Region(*clouds);
      fx = std::move(clouds);
    } else if (kind == kLight) {
      auto light = std::make_unique<DS_LightFX_II>();
      light->brightness.Set(80);
      light->lightColor.Load(0x0040A0FF);
      fx = std::move(light);
    }
    if (fx) {
      object_ = fx->CreateRuntimeObject();
      static_cast<DS_BrushObj&>(*object_).Brush().SetMask(&mask_);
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

void BM_WaterFamily1080(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  areabench::MeasureFrames(state, [kind](gw::gfx::Device& device) { return std::make_unique<Slide>(device, kind); });
  static const char* const kLabels[] = {"picture only", "water", "waterfall (3 layers + noise)", "clouds",
                                        "coloured light"};
  state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_WaterFamily1080)
    ->DenseRange(kPictureOnly, kLight)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
