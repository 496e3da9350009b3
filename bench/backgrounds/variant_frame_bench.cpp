// The frame cost of each background variant next to the plain background, at 1920 × 1080
// on the headless GL device: update, draw (with the scene target where the variant needs
// one), present and read the frame back, so that the GPU's work is inside the time. The
// picture is a 1920 × 1080 ramp; the CPU share (the water simulation, the glyph field) is
// measured alongside in the same frame.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "backgrounds/variants/ds_flame_light.h"
#include "backgrounds/variants/ds_glass_ball_light.h"
#include "backgrounds/variants/ds_matrix_code_light.h"
#include "backgrounds/variants/ds_water_ring_light.h"
#include "backgrounds/variants/fake_lake_2d.h"
#include "backgrounds/variants/fake_undervater.h"
#include "base/random.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"

namespace {

constexpr uint32_t kW = 1920, kH = 1080;

// Fills the pixels in RGBA byte order: red grows with x (x = 960 gives 960 × 255 / 1920 = 127),
// green with y, and blue is the low six bits of x ^ y (0 to 63). Encodes them as a PNG, adds it to
// the store as an image link and answers its key.
ResourceKey AddRamp(DS_DocResManager& store) {
  gw::image::MipLevel level{kW, kH, {}};
  level.pixels.resize(size_t{kW} * kH * 4);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      uint8_t* p = &level.pixels[(size_t{y} * kW + x) * 4];
      p[0] = uint8_t(x * 255 / kW);
      p[1] = uint8_t(y * 255 / kH);
      p[2] = uint8_t((x ^ y) & 0x3F);
      p[3] = 255;
    }
  ResourceLink link;
  link.path = u"C:\\bench\\ramp.png";
  link.payload = gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
  return store.ImageLinkFromLink(link).Key();
}

// Each variant runs the same steps, so the times differ only by what `make` answers.
void MeasureVariant(benchmark::State& state, const std::function<std::unique_ptr<DS_2D_Light>()>& make) {
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(kW, kH, &error);
  if (!device) {
    state.SkipWithError(("no headless GL device: " + error.message).c_str());
    return;
  }
  // The view is declared outside the block so that it outlives the store and the background inside
  // it.
  gw::ScreenView view;
  {
    // The store lives only in this block and is destroyed before the view and the device are no
    // longer current; the device, declared first, goes last.
    DS_DocResManager store(device.get());
    gw::SetCurrentDevice(device.get());
    gw::SetCurrentScreenView(&view);
    SetCurrentResourceStore(&store);
    // A fixed seed, so a variant that draws random numbers starts from the same state in every
    // run.
    gw::srand(1);
    std::unique_ptr<DS_2D_Light> bg = make();
    // The picture is loaded before CreateDeviceObjects, and the screen size is set before
    // PrepareDeviceState, in the same order as the shared area-effect slide.
    bg->picture.Load(AddRamp(store));
    bg->CreateDeviceObjects();
    bg->SetPicturePosition(1);
    bg->SetScreenSize(kW, kH);
    bg->PrepareDeviceState();
    gw::gfx::Pixels pixels;
    float t = 0;
    auto frame = [&] {
      bg->UpdateFrame(t += 1.0f / 60);
      device->BeginScene();
      // The variant itself decides whether it reads the scene; with no objects, DrawObjects gets
      // an empty list and only this count.
      const int readers = bg->NeedsSceneTexture() ? 1 : 0;
      if (readers > 0) bg->BeginSceneTexture();
      bg->DrawBackground(false);
      bg->DrawObjects({}, readers);
      bg->EndFrame(false);
      device->EndScene();
      device->Present();
      // Reading the frame back makes the device finish its drawing, so the GPU time falls inside
      // the frame.
      device->ReadPixels(nullptr, &pixels);
    };
    frame();  // programs and textures are made on the first frame
    for (auto _ : state) frame();
    // The background goes before its store stops being current and is destroyed.
    bg.reset();
    SetCurrentResourceStore(nullptr);
  }
  gw::SetCurrentScreenView(nullptr);
  gw::SetCurrentDevice(nullptr);
}

void BM_Plain(benchmark::State& s) { MeasureVariant(s, [] { return std::make_unique<DS_2D_Light>(); }); }
void BM_Flame(benchmark::State& s) { MeasureVariant(s, [] { return std::make_unique<DS_FlameLight>(); }); }
void BM_Undervater(benchmark::State& s) { MeasureVariant(s, [] { return std::make_unique<FakeUndervater>(); }); }
void BM_WaterRing(benchmark::State& s) { MeasureVariant(s, [] { return std::make_unique<DS_WaterRingLight>(); }); }
void BM_Lake(benchmark::State& s) { MeasureVariant(s, [] { return std::make_unique<FakeLake2D>(); }); }
void BM_MatrixCode(benchmark::State& s) {
  MeasureVariant(s, [] {
    auto code = std::make_unique<DS_MatrixCodeLight>();
    code->density.Load(80);
    code->normalColor.Load(0x0000FF00u);
    return code;
  });
}
// Differs from BM_MatrixCode only by mode 1, at the same density 80 and the same green.
void BM_MatrixCodeShaded(benchmark::State& s) {
  MeasureVariant(s, [] {
    auto code = std::make_unique<DS_MatrixCodeLight>();
    code->density.Load(80);
    code->mode.Load(1);
    code->normalColor.Load(0x0000FF00u);
    return code;
  });
}
// The glass ball with motion set to 1.
void BM_GlassBall(benchmark::State& s) {
  MeasureVariant(s, [] {
    auto ball = std::make_unique<DS_GlassBallLight>();
    ball->motion.Load(1);
    return ball;
  });
}

// No iteration count is set, so the library picks how many frames to time.
BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undervater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaterRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixCodeShaded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlassBall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
