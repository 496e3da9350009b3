// What the water and light family of area effects costs per frame at 1920 × 1080 on the
// headless GL device (llvmpipe without a GPU): the picture alone, then with one brush of a
// kind painted over half the picture (water, waterfall with three layers and its noise
// pass, clouds, coloured light), each drawn over the picture. Every frame ends with reading
// the back buffer back, so that the GPU work is inside the measured time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_cloud_fx.h"
#include "areafx/ds_light_fx_ii.h"
#include "areafx/ds_water_fx.h"
#include "areafx/ds_waterfall_fx.h"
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

ResourceKey AddRamp(DS_DocResManager& store, uint32_t w, uint32_t h, const char16_t* path) {
  gw::image::MipLevel level{w, h, {}};
  level.pixels.resize(size_t{w} * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &level.pixels[(size_t{y} * w + x) * 4];
      p[0] = uint8_t(x * 255 / w);
      p[1] = uint8_t(y * 255 / h);
      p[2] = uint8_t((x ^ y) & 0x3F);
      p[3] = 255;
    }
  ResourceLink link;
  link.path = path;
  link.payload = gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
  return store.ImageLinkFromLink(link).Key();
}

template <class Kind>
void Region(Kind& fx) {
  fx.region.corner[0].Load({0, 0, 0});
  fx.region.corner[1].Load({0, float(kH), 0});
  fx.region.corner[2].Load({kW / 2.0f, 0, 0});
  fx.region.corner[3].Load({kW / 2.0f, float(kH), 0});
}

enum Case { kPictureOnly, kWater, kWaterfall, kClouds, kLight };

class Slide {
 public:
  Slide(gw::gfx::Device& device, int kind) : device_(device), store_(&device) {
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view_);
    SetCurrentResourceStore(&store_);
    bg_.picture.Load(AddRamp(store_, kW, kH, u"C:\\bench\\picture.png"));
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(kW, kH);
    bg_.PrepareDeviceState();
    std::vector<uint32_t> half(512 * 512);
    for (uint32_t y = 0; y < 512; ++y)
      for (uint32_t x = 0; x < 512; ++x) half[y * 512 + x] = x < 256 ? 0xFFFFFFFFu : 0xFF000000u;
    gw::gfx::TextureLevelData level{half.data(), 0};
    gw::Error error;
    mask_.Create(device, device.CreateTexture({512, 512}, {&level, 1}, false, &error), &error);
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
  ~Slide() {
    object_.reset();
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }

  void Frame(float t) {
    std::vector<gw::SceneDrawable*> drawables;
    if (object_) {
      object_->UpdateFrame(t);
      drawables.push_back(object_.get());
    }
    device_.BeginScene();
    bg_.DrawBackground(false);
    bg_.DrawObjects(drawables, 0);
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
  std::shared_ptr<DS_ABObj> object_;
  gw::gfx::Pixels pixels_;
};

void BM_WaterFamily1080(benchmark::State& state) {
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(kW, kH, &error);
  if (!device) {
    state.SkipWithError(("no headless GL device: " + error.message).c_str());
    return;
  }
  {
    Slide slide(*device, static_cast<int>(state.range(0)));
    float t = 0;
    slide.Frame(t);  // programs and textures made before timing
    for (auto _ : state) slide.Frame(t += 1.0f / 60);
  }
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
