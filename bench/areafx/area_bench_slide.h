#pragma once
// What the area-effect benchmarks share: a 1920 × 1080 slide on the headless GL device with
// a colour-ramp picture over the plain background and a 512 × 512 mask painted over its
// left half, each frame ending with reading the back buffer back so that the GPU work is
// inside the measured time, and the timing loop around such a slide.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"

namespace areabench {

constexpr uint32_t kW = 1920, kH = 1080;

// A picture of w × h texels, 0xAARRGGBB, top row first, as a PNG file link at `path`.
inline ResourceKey AddPicture(DS_DocResManager& store, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb,
                              const char16_t* path) {
  gw::image::MipLevel level{w, h, {}};
  level.pixels.resize(argb.size() * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    const uint32_t c = argb[i];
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

// Red rising to the right, green downwards, a little blue texture everywhere.
inline std::vector<uint32_t> Ramp(uint32_t w, uint32_t h) {
  std::vector<uint32_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      px[size_t{y} * w + x] = 0xFF000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | ((x ^ y) & 0x3F);
  return px;
}

// Device, view and store current for the slide's lifetime, the ramp picture on a started
// plain background and the half-painted mask. Brushes kept by a derived slide go before
// the store and the device.
class BenchSlide {
 public:
  explicit BenchSlide(gw::gfx::Device& device) : device_(device), store_(&device) {
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view_);
    SetCurrentResourceStore(&store_);
    bg_.picture.Load(AddPicture(store_, kW, kH, Ramp(kW, kH), u"C:\\bench\\picture.png"));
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
  }
  ~BenchSlide() {
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  BenchSlide(const BenchSlide&) = delete;
  BenchSlide& operator=(const BenchSlide&) = delete;

 protected:
  // One frame: the scene-texture chain when `readers` > 0, background, drawables, extra
  // textured quads, then present and read back.
  void DrawFrame(std::span<gw::SceneDrawable* const> drawables, int readers,
                 std::span<const gw::TexturedQuad> quads = {}) {
    device_.BeginScene();
    if (readers > 0) bg_.BeginSceneTexture();
    bg_.DrawBackground(false);
    bg_.DrawObjects(drawables, readers);
    for (const gw::TexturedQuad& q : quads) bg_.DrawTextured(q);
    bg_.EndFrame(false);
    device_.EndScene();
    device_.Present();
    device_.ReadPixels(nullptr, &pixels_);
  }

  gw::gfx::Device& device_;
  gw::ScreenView view_;
  DS_DocResManager store_;
  DS_2D_Light bg_;
  gw::PaintSurface mask_;
  gw::gfx::Pixels pixels_;
};

// Times frames 1/60 s apart of the slide `make(device)` answers, on a headless device of
// 1920 × 1080; the first frame, which makes programs and textures, is not timed.
template <class Make>
void MeasureFrames(benchmark::State& state, Make make) {
  gw::Error error;
  std::unique_ptr<gw::gfx::Device> device = gw::gfx::CreateHeadlessDevice(kW, kH, &error);
  if (!device) {
    state.SkipWithError(("no headless GL device: " + error.message).c_str());
    return;
  }
  auto slide = make(*device);
  float t = 0;
  slide->Frame(t);
  for (auto _ : state) slide->Frame(t += 1.0f / 60);
}

}  // namespace areabench
