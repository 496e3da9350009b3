// What area effects cost per frame at 1920 × 1080 on the headless GL device (llvmpipe
// without a GPU): a slide whose picture carries four area effects (expansion, radial
// waves, fire and a tiled pattern, each painted over half the picture), drawn over the
// picture or re-drawing the scene through the two-target chain, next to the same picture
// with four plain full-screen textured passes and the picture alone. Every frame ends with
// reading the back buffer back, so that the GPU work is inside the measured time; the
// picture-alone case gives that fixed part.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_expand_fx.h"
#include "areafx/ds_fire_fx.h"
#include "areafx/ds_pattern_brush.h"
#include "areafx/ds_radial_wave_fx.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"

namespace {

constexpr uint32_t kW = 1920, kH = 1080;

ResourceKey AddPicture(DS_DocResManager& store, uint32_t w, uint32_t h, const std::vector<uint32_t>& rgba,
                       const char16_t* path) {
  gw::image::MipLevel level{w, h, {}};
  level.pixels.resize(rgba.size() * 4);
  for (size_t i = 0; i < rgba.size(); ++i) {
    const uint32_t c = rgba[i];  // 0xAARRGGBB
    level.pixels[i * 4 + 0] = uint8_t(c >> 16);
    level.pixels[i * 4 + 1] = uint8_t(c >> 8);
    level.pixels[i * 4 + 2] = uint8_t(c);
    level.pixels[i * 4 + 3] = uint8_t(c >> 24);
  }
  ResourceLink link;
  link.path = path;
  link.payload = gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
  return store.ImageLinkFromLink(link).Key();
}

std::vector<uint32_t> Ramp(uint32_t w, uint32_t h) {
  std::vector<uint32_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      px[size_t{y} * w + x] = 0xFF000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | ((x ^ y) & 0x3F);
  return px;
}

// The slide: device, view, store and background current; brushes with painted masks.
class Slide {
 public:
  explicit Slide(gw::gfx::Device& device) : device_(device), store_(&device) {
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view_);
    SetCurrentResourceStore(&store_);
    bg_.picture.Load(AddPicture(store_, kW, kH, Ramp(kW, kH), u"C:\\bench\\picture.png"));
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(kW, kH);
    bg_.PrepareDeviceState();
    // Half the picture painted (the left half), as a 512 × 512 paint surface.
    std::vector<uint32_t> half(512 * 512);
    for (uint32_t y = 0; y < 512; ++y)
      for (uint32_t x = 0; x < 512; ++x) half[y * 512 + x] = x < 256 ? 0xFFFFFFFFu : 0xFF000000u;
    gw::gfx::TextureLevelData level{half.data(), 0};
    gw::Error error;
    auto seed = device.CreateTexture({512, 512}, {&level, 1}, false, &error);
    mask_.Create(device, seed, &error);
    tile_ = AddPicture(store_, 64, 64, Ramp(64, 64), u"C:\\bench\\tile.png");
  }
  ~Slide() {
    objects_.clear();
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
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
    device_.BeginScene();
    if (readers > 0) bg_.BeginSceneTexture();
    bg_.DrawBackground(false);
    bg_.DrawObjects(drawables, readers);
    for (const gw::TexturedQuad& q : quads_) bg_.DrawTextured(q);
    bg_.EndFrame(false);
    device_.EndScene();
    device_.Present();
    device_.ReadPixels(nullptr, &pixels_);
  }

 private:
  gw::gfx::Device& device_;
  gw::ScreenView view_;
  DS_DocResManager store_;
  DS_2D_Light bg_;
  gw::PaintSurface mask_;
  ResourceKey tile_;
  std::vector<std::shared_ptr<DS_ABObj>> objects_;
  std::vector<gw::TexturedQuad> quads_;
  gw::gfx::Pixels pixels_;
};

enum Case { kPictureOnly, kPlainPasses, kAreaEffects, kAreaEffectsReadingScene };

void BM_Frame1080(benchmark::State& state) {
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(kW, kH, &error);
  if (!device) {
    state.SkipWithError(("no headless GL device: " + error.message).c_str());
    return;
  }
  {
    Slide slide(*device);
    switch (state.range(0)) {
      case kPlainPasses: slide.AddPlainPasses(4); break;
      case kAreaEffects: slide.AddAreaEffects(0); break;
      case kAreaEffectsReadingScene: slide.AddAreaEffects(1); break;
      default: break;
    }
    float t = 0;
    slide.Frame(t);  // programs and textures made before timing
    for (auto _ : state) slide.Frame(t += 1.0f / 60);
  }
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
