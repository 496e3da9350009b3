// What area effects cost per frame at 1920 × 1080 on the headless GL device (llvmpipe
// without a GPU): a slide whose picture carries four area effects (expansion, radial
// waves, fire and a tiled pattern, each painted over half the picture), drawn over the
// picture or re-drawing the scene through the two-target chain, next to the same picture
// with four plain full-screen textured passes and the picture alone. Every frame ends with
// reading the back buffer back, so that the GPU work is inside the measured time; the
// picture-alone case gives that fixed part.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "area_bench_slide.h"
#include "areafx/ds_brush_obj.h"
#include "areafx/ds_expand_fx.h"
#include "areafx/ds_fire_fx.h"
#include "areafx/ds_pattern_brush.h"
#include "areafx/ds_radial_wave_fx.h"

namespace {

using areabench::kH;
using areabench::kW;

// The slide with area-effect brushes or plain textured passes over its picture.
class Slide : public areabench::BenchSlide {
 public:
  explicit Slide(gw::gfx::Device& device) : BenchSlide(device) {
    tile_ = areabench::AddPicture(store_, 64, 64, areabench::Ramp(64, 64), u"C:\\bench\\tile.png");
  }

  void AddAreaEffects(int readsScene) {
    DS_ExpandFX expand;
    expand.center.Load({480, 540, 0});
    DS_RadialWaveFX waves;
    waves.amplitude.Set(8, nullptr);
    waves.wavelength.Set(20, nullptr);
    waves.ringScale.Set(50, nullptr);
    DS_FireFX fire;
    fire.region.corner[0].Load({0, 540, 0});
    fire.region.corner[1].Load({0, 1080, 0});
    fire.region.corner[2].Load({1920, 540, 0});
    fire.region.corner[3].Load({1920, 1080, 0});
    DS_PatternBrush pattern;
    pattern.pattern.Load(tile_);
    for (DS_FX_Constructor* d : std::initializer_list<DS_FX_Constructor*>{&expand, &waves, &fire, &pattern}) {
      d->readsScene.Load(readsScene);
      std::shared_ptr<DS_ABObj> object = d->CreateRuntimeObject();
      static_cast<DS_BrushObj&>(*object).Brush().SetMask(&mask_);
      objects_.push_back(object);
    }
  }

  void AddPlainPasses(int n) {
    for (int i = 0; i < n; ++i) {
      gw::TexturedQuad q;
      const uint32_t c = 0x80FFFFFFu;  // half transparent, so every pass blends
      q.vertices[0] = {0, float(kH), 0, c, 0, 1};
      q.vertices[1] = {0, 0, 0, c, 0, 0};
      q.vertices[2] = {float(kW), float(kH), 0, c, 1, 1};
      q.vertices[3] = {float(kW), 0, 0, c, 1, 0};
      q.texture = bg_.PictureTexture();
      quads_.push_back(q);
    }
  }

  void Frame(float t) {
    std::vector<gw::SceneDrawable*> drawables;
    int readers = 0;
    for (auto& o : objects_) {
      o->UpdateFrame(t);
      drawables.push_back(o.get());
      readers += o->NeedsSceneTexture() ? 1 : 0;
    }
    DrawFrame(drawables, readers, quads_);
  }

 private:
  ResourceKey tile_;
  std::vector<std::shared_ptr<DS_ABObj>> objects_;
  std::vector<gw::TexturedQuad> quads_;
};

enum Case { kPictureOnly, kPlainPasses, kAreaEffects, kAreaEffectsReadingScene };

void BM_Frame1080(benchmark::State& state) {
  // BENCH_PAINTED_TILES=1: area effects over the painted tiles of their masks only.
  if (const char* tiles = std::getenv("BENCH_PAINTED_TILES"); tiles != nullptr && tiles[0] == '1')
    DS_FX_Constructor::SetDrawPaintedTiles(true);
  areabench::MeasureFrames(state, [&](gw::gfx::Device& device) {
    auto slide = std::make_unique<Slide>(device);
    switch (state.range(0)) {
      case kPlainPasses: slide->AddPlainPasses(4); break;
      case kAreaEffects: slide->AddAreaEffects(0); break;
      case kAreaEffectsReadingScene: slide->AddAreaEffects(1); break;
      default: break;
    }
    return slide;
  });
  state.SetLabel(state.range(0) == kPictureOnly    ? "picture only"
                 : state.range(0) == kPlainPasses  ? "picture + 4 plain full-screen passes"
                 : state.range(0) == kAreaEffects  ? "picture + 4 area effects (Main)"
                                                   : "picture + 4 area effects reading the scene (MainFX)");
}
BENCHMARK(BM_Frame1080)
    ->Arg(kPictureOnly)
    ->Arg(kPlainPasses)
    ->Arg(kAreaEffects)
    ->Arg(kAreaEffectsReadingScene)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
